// The [ComPort1] section of the settings file, read and written in place.
#include "link/settings_file.h"

#include "common/atomic_file.h"
#include "common/text.h"
#include "exchange/user_format.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace instrument_link {
namespace {

// One line of the file with the line end it had ("" for a last line without one), so lines
// that are not rewritten go back byte for byte.
struct FileLine {
    std::string text;
    std::string end;
};

constexpr const char* kNewLineEnd = "\r\n";

std::vector<FileLine> SplitKeepingEnds(std::string_view bytes) {
    std::vector<FileLine> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t stop = bytes.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(start)), ""});
            break;
        }
        std::size_t end_length =
            bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
        lines.push_back({std::string(bytes.substr(start, stop - start)),
                         std::string(bytes.substr(stop, end_length))});
        start = stop + end_length;
    }
    return lines;
}

std::string JoinKeepingEnds(const std::vector<FileLine>& lines) {
    std::string bytes;
    for (const FileLine& line : lines)
        bytes += line.text + line.end;
    return bytes;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return common::UpperAscii(a) == common::UpperAscii(b);
}

// The name of a section header line "[name]", trimmed; nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = common::Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return common::Trim(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// "key=value" with blanks around either ignored; comment lines (";") and lines without a key
// are none.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    std::string_view trimmed = common::Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string_view key = common::Trim(trimmed.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return KeyLine{key, common::Trim(trimmed.substr(equals + 1))};
}

// Lines [first, last) of the first section of that name: the lines after its header.
struct SectionRange {
    std::size_t header;
    std::size_t first;
    std::size_t last;
};

std::optional<SectionRange> FindSection(const std::vector<FileLine>& lines, std::string_view name) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::optional<std::string_view> found = SectionName(lines[index].text);
        if (!found || !SameIgnoringCase(*found, name))
            continue;
        std::size_t last = index + 1;
        while (last < lines.size() && !SectionName(lines[last].text))
            ++last;
        return SectionRange{index, index + 1, last};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<FileLine>& lines, SectionRange section,
                                   std::string_view key) {
    for (std::size_t index = section.first; index < section.last; ++index) {
        std::optional<KeyLine> line = ParseKeyLine(lines[index].text);
        if (line && SameIgnoringCase(line->key, key))
            return index;
    }
    return std::nullopt;
}

struct ReadBytesResult {
    std::string bytes;
    common::Status error;
};

ReadBytesResult ReadFileBytes(const std::filesystem::path& file) {
    ReadBytesResult result;
    std::ifstream stream(file, std::ios::binary);
    if (stream)
        result.bytes.assign(std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>());
    if (!stream || stream.bad())
        result.error = common::Error{common::kCannotRead, file, common::SystemReason(errno)};
    return result;
}

// The value of `key` in the section; nothing when the section or the key is missing.
std::optional<std::string_view> KeyValue(const std::vector<FileLine>& lines,
                                         const std::optional<SectionRange>& section,
                                         std::string_view key) {
    if (!section)
        return std::nullopt;
    std::optional<std::size_t> index = FindKey(lines, *section, key);
    if (!index)
        return std::nullopt;
    return ParseKeyLine(lines[*index].text)->value;
}

int PositiveIntegerOr(std::string_view text, int fallback) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
        return fallback;
    return value;
}

constexpr int kCustomBaudFallback = 9600;

// Sets `key` in the section: over the line of that key, else after the section's last key.
void SetKey(std::vector<FileLine>& lines, std::string_view key, std::string_view value) {
    std::string text = std::string(key) + "=" + std::string(value);
    SectionRange section = *FindSection(lines, kPortSection);
    if (std::optional<std::size_t> index = FindKey(lines, section, key)) {
        lines[*index].text = std::move(text);
        return;
    }
    std::size_t after = section.header;
    for (std::size_t index = section.first; index < section.last; ++index)
        if (ParseKeyLine(lines[index].text))
            after = index;
    if (lines[after].end.empty())
        lines[after].end = kNewLineEnd;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1,
                 FileLine{std::move(text), kNewLineEnd});
}

} // namespace

std::filesystem::path PortSettingsPath(const std::filesystem::path& program_directory) {
    return program_directory / exchange::kSettingsFileName;
}

void LoadSettings(const std::filesystem::path& file, PortSettings& settings) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code))
        return;
    ReadBytesResult read = ReadFileBytes(file);
    if (read.error)
        return;
    std::vector<FileLine> lines = SplitKeepingEnds(read.bytes);
    std::optional<SectionRange> section = FindSection(lines, kPortSection);
    auto value = [&](std::string_view key) { return KeyValue(lines, section, key); };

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
        settings.Stop = ParseStopBits(*stop).value_or(StopBits::sbOneStopBit);
    if (std::optional<std::string_view> data = value("DataBits"))
        settings.Data = ParseDataBits(*data).value_or(DataBits::dbEight);
    if (std::optional<std::string_view> parity = value("Parity"))
        settings.ParityBits = ParseParity(*parity).value_or(Parity::prNone);
    if (std::optional<std::string_view> flow = value("FlowControl"))
        ApplyFlowControl(ParseFlowControl(*flow).value_or(FlowControl::fcCustom), settings.Flow);
}

bool LoadPortSettings(const std::filesystem::path& current_directory,
                      const std::filesystem::path& program_directory, PortSettings& settings) {
    if (!exchange::FindSettingsFile(current_directory, program_directory))
        return false;
    LoadSettings(PortSettingsPath(program_directory), settings);
    return true;
}

common::Status StoreSettings(const std::filesystem::path& file, const PortSettings& settings) {
    std::string bytes;
    std::error_code code;
    if (std::filesystem::is_regular_file(file, code)) {
        ReadBytesResult read = ReadFileBytes(file);
        if (read.error)
            return read.error;
        bytes = std::move(read.bytes);
    }
    std::vector<FileLine> lines = SplitKeepingEnds(bytes);
    if (!FindSection(lines, kPortSection)) {
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = kNewLineEnd;
        lines.push_back({std::string("[") + kPortSection + "]", kNewLineEnd});
    }
    SetKey(lines, "Port", settings.Port);
    SetKey(lines, "BaudRate", BaudRateWord(settings.Baud));
    if (settings.Baud == BaudRate::brCustom)
        SetKey(lines, "CustomBaudRate", std::to_string(settings.CustomBaudRate));
    SetKey(lines, "StopBits", StopBitsWord(settings.Stop));
    SetKey(lines, "DataBits", DataBitsWord(settings.Data));
    SetKey(lines, "Parity", ParityWord(settings.ParityBits));
    SetKey(lines, "FlowControl", FlowControlWord(SummariseFlow(settings.Flow)));
    return common::WriteFileAtomically(file, JoinKeepingEnds(lines));
}

} // namespace instrument_link
