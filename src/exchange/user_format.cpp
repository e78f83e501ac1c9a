// The user-defined export format and its section of the settings file.
#include "exchange/user_format.h"

#include "common/line_file.h"
#include "common/settings_file.h"
#include "common/text.h"
#include "exchange/export_writers.h"

#include <optional>
#include <vector>

namespace exchange {
namespace fs = std::filesystem;
using pointbook::FieldRole;
using pointbook::kFieldCount;

namespace {

// The keys are matched byte for byte, so case counts and no space may stand before the "=".
constexpr std::string_view kNameKey = "DefName=";
constexpr std::string_view kExtensionKey = "DefFileExt=";
constexpr std::string_view kOrderKey = "DefOrderWord=";
constexpr std::size_t kExtensionLimit = 3;

bool Contains(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// The value of a key line: the line without as many leading bytes as the key has. Where the
// key stands later in the line, the value still starts there, as other readers of this file do.
std::string_view ValueOf(std::string_view line, std::string_view key) {
    // The line must be at least as long as the key, or substr throws; callers make sure of it by
    // testing Contains first. For the 8-byte "DefName=", the line "xDefName=A" gives "=A".
    return line.substr(key.size());
}

// Tells which lines a save replaces, by their content and not by their section. Blank lines are
// among them because each save puts one before the section, and they would otherwise pile up.
bool IsUserFormatLine(std::string_view line) {
    const std::string_view trimmed = common::Trim(line);
    return trimmed.empty() || trimmed == kUserFormatSection || Contains(line, kNameKey) ||
           Contains(line, kExtensionKey) || Contains(line, kOrderKey);
}

// One digit per field, then the serial number flag: codes ending in 3, 4 with the flag 1 end the
// word in "341". LoadUserFormatFile counts characters, so a code of two digits would make the word
// unreadable.
std::string OrderWord(const UserFormat& format) {
    std::string word;
    for (int code : format.FieldOrder)
        word += std::to_string(code);
    return word + std::to_string(format.AddSerialNo);
}

} // namespace

// The field order and the serial number flag stay as UserFormat itself initialises them.
UserFormat DefaultUserFormat() {
    UserFormat format;
    format.FormatName =
        "\xD7\xD4\xB6\xA8\xD2\xE5\xCA\xFD\xBE\xDD\xB8\xF1\xCA\xBD"; // 自定义数据格式
    format.FileExt = "dat";
    return format;
}

bool LoadUserFormat(UserFormat& format, const fs::path& current_directory,
                    const fs::path& program_directory) {
    const std::optional<fs::path> file =
        common::FindSettingsFile(current_directory, program_directory);
    return file && LoadUserFormatFile(format, *file);
}

// Each value is stored as soon as its own line passes, so after a false return the name or the
// extension may already be new. A caller that needs the old values on failure keeps a copy.
bool LoadUserFormatFile(UserFormat& format, const fs::path& file) {
    const common::ReadSettingsResult read = common::ReadSettingsLines(file);
    if (read.error)
        return false;
    const common::SettingsLines& lines = read.lines;
    const std::optional<common::SectionRange> section =
        common::FindSection(lines, kUserFormatSectionName, common::SectionMatch::smExactHeader);
    // The three lines after the header, wherever the next section begins.
    if (!section || lines.size() - section->first < 3)
        return false;
    // The lines are taken by position, name, extension, order, so the same keys in another order
    // are refused.
    const std::string_view name_line = common::Trim(lines[section->first].text);
    const std::string_view extension_line = common::Trim(lines[section->first + 1].text);
    const std::string_view order_line = common::Trim(lines[section->first + 2].text);

    if (!Contains(name_line, kNameKey))
        return false;
    const std::string_view name = ValueOf(name_line, kNameKey);
    if (common::Trim(name).empty())
        return false;
    format.FormatName = std::string(name);

    if (!Contains(extension_line, kExtensionKey))
        return false;
    // Unlike the name, the extension may be blank; it is then stored as empty and loading goes on.
    const std::string_view extension = ValueOf(extension_line, kExtensionKey);
    format.FileExt = common::Trim(extension).empty()
                         ? std::string()
                         : std::string(common::CutCharacters(extension, kExtensionLimit));

    if (!Contains(order_line, kOrderKey))
        return false;
    const std::string_view order = ValueOf(order_line, kOrderKey);
    if (common::Trim(order).empty() || order.size() != kFieldCount + 1)
        return false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Field digits run from 0 to 4 and the last digit, the serial number flag, is 0 or 1. The
        // same field digit may occur more than once.
        const char highest = i < kFieldCount ? '4' : '1';
        if (order[i] < '0' || order[i] > highest)
            return false;
        (i < kFieldCount ? format.FieldOrder[i] : format.AddSerialNo) = order[i] - '0';
    }
    return true;
}

// The other sections come from the file that was found, even when the target is the current
// directory, so a new file there carries them along.
common::Status SaveUserFormat(const UserFormat& format, const fs::path& current_directory,
                              const fs::path& program_directory, UserFormatTarget target) {
    std::vector<std::string> lines;
    const std::optional<fs::path> file =
        common::FindSettingsFile(current_directory, program_directory);
    if (file) {
        common::ReadLinesResult read = common::ReadLineFile(*file);
        // Writing without the file's other sections would lose them.
        if (read.error)
            return read.error;
        for (std::string& line : read.lines)
            if (!IsUserFormatLine(line))
                lines.push_back(std::move(line));
    }
    // The section always goes to the end, with its three lines right after the header in the order
    // LoadUserFormatFile expects.
    lines.push_back("");
    lines.push_back(kUserFormatSection);
    lines.push_back(std::string(kNameKey) + format.FormatName);
    lines.push_back(std::string(kExtensionKey) + format.FileExt);
    lines.push_back(std::string(kOrderKey) + OrderWord(format));
    if (target == UserFormatTarget::utWhereFound)
        return common::WriteLineFile(file ? *file : program_directory / common::kSettingsFileName,
                                     lines);
    return common::WriteLineFile(current_directory / common::kSettingsFileName, lines);
}

// With sequence number 7 and the fields "P1", empty and "10" the line is "7,P1,,10": an empty
// field in the middle keeps its comma, so later columns stay in place.
std::string MakeUserLine(long sequence_number, std::string_view point_line,
                         const UserFormat& format) {
    const auto field = [&](std::size_t output) -> std::string {
        // The code is an index into kUserFieldCodes; one outside the table gives an empty field
        // instead of a read past its end.
        const int code = format.FieldOrder[output];
        if (code < 0 || code >= static_cast<int>(kFieldCount))
            return {};
        return GetPointField(point_line, kUserFieldCodes[code].role);
    };
    std::string line;
    if (format.AddSerialNo == 1)
        line = std::to_string(sequence_number) + ",";
    for (std::size_t output = 0; output + 1 < kFieldCount; ++output) {
        if (output > 0)
            line += ',';
        line += field(output);
    }
    // The last field alone leaves out its comma when it is empty.
    if (const std::string last = field(kFieldCount - 1); !last.empty())
        line += "," + last;
    return line;
}

} // namespace exchange
