// The [ComPort1] section of the settings file, read and written in place.
#include "link/settings_file.h"

#include "common/atomic_file.h"
#include "common/settings_file.h"

#include <charconv>
#include <string>
#include <string_view>

namespace instrument_link {
namespace {

int PositiveIntegerOr(std::string_view text, int fallback) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
        return fallback;
    return value;
}

constexpr int kCustomBaudFallback = 9600;

} // namespace

std::filesystem::path PortSettingsPath(const std::filesystem::path& program_directory) {
    return program_directory / common::kSettingsFileName;
}

void LoadSettings(const std::filesystem::path& file, PortSettings& settings) {
    const common::ReadSettingsResult read = common::ReadSettingsLines(file);
    if (read.error)
        return;
    const common::SettingsLines& lines = read.lines;
    const std::optional<common::SectionRange> section = common::FindSection(lines, kPortSection);
    auto value = [&](std::string_view key) { return common::KeyValue(lines, section, key); };

    if (std::optional<std::string_view> port = value("Port"))
        settings.Port = UsablePortName(*port);
    if (std::optional<std::string_view> baud = value("BaudRate"))
        settings.Baud = ParseBaudRate(*baud).value_or(BaudRate::br9600);
    if (settings.Baud == BaudRate::brCustom) {
        std::optional<std::string_view> custom = value("CustomBaudRate");
        settings.CustomBaudRate =
            custom ? PositiveIntegerOr(*custom, kCustomBaudFallback) : kCustomBaudFallback;
    }
    if (std::optional<std::string_view> stop = value("StopBits"))
        settings.Stop = ParseStopBits(*stop).value_or(StopBits::sbOne);
    if (std::optional<std::string_view> data = value("DataBits"))
        settings.Data = ParseDataBits(*data).value_or(DataBits::dbEight);
    if (std::optional<std::string_view> parity = value("Parity"))
        settings.ParityBits = ParseParity(*parity).value_or(Parity::prNone);
    if (std::optional<std::string_view> flow = value("FlowControl"))
        ApplyFlowControl(ParseFlowControl(*flow).value_or(FlowControl::fcCustom), settings.Flow);
}

bool LoadPortSettings(const std::filesystem::path& current_directory,
                      const std::filesystem::path& program_directory, PortSettings& settings) {
    if (!common::FindSettingsFile(current_directory, program_directory))
        return false;
    LoadSettings(PortSettingsPath(program_directory), settings);
    return true;
}

common::Status StoreSettings(const std::filesystem::path& file, const PortSettings& settings) {
    common::ReadSettingsResult read = common::ReadSettingsLines(file);
    if (read.error)
        return read.error;
    common::SettingsLines& lines = read.lines;
    const auto set = [&](std::string_view key, std::string_view value) {
        common::SetKeyValue(lines, kPortSection, key, value);
    };
    set("Port", settings.Port);
    set("BaudRate", BaudRateWord(settings.Baud));
    if (settings.Baud == BaudRate::brCustom)
        set("CustomBaudRate", std::to_string(settings.CustomBaudRate));
    set("StopBits", StopBitsWord(settings.Stop));
    set("DataBits", DataBitsWord(settings.Data));
    set("Parity", ParityWord(settings.ParityBits));
    set("FlowControl", FlowControlWord(SummariseFlow(settings.Flow)));
    return common::WriteFileAtomically(file, common::JoinSettingsLines(lines));
}

} // namespace instrument_link
