// The settings file's lookup and its section and key lines, read and written in place.
#include "common/settings_file.h"

#include "common/text.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace common {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNewLineEnd = "\r\n";

// The name of a section header line "[name]", trimmed; nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

bool NamesSection(std::string_view line, std::string_view name, SectionMatch match) {
    if (match == SectionMatch::smExactHeader) {
        line = Trim(line);
        return line.size() == name.size() + 2 && line.front() == '[' && line.back() == ']' &&
               line.substr(1, name.size()) == name;
    }
    std::optional<std::string_view> found = SectionName(line);
    return found && SameIgnoringCase(*found, name);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// "key=value" with blanks around either ignored; comment lines (";") and lines without a key
// are none.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string_view key = Trim(trimmed.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return KeyLine{key, Trim(trimmed.substr(equals + 1))};
}

std::optional<std::size_t> FindKey(const SettingsLines& lines, SectionRange section,
                                   std::string_view key) {
    for (std::size_t index = section.first; index < section.last; ++index) {
        std::optional<KeyLine> line = ParseKeyLine(lines[index].text);
        if (line && SameIgnoringCase(line->key, key))
            return index;
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> FindSettingsFile(const fs::path& current_directory,
                                         const fs::path& program_directory) {
    for (const fs::path& directory : {current_directory, program_directory}) {
        std::error_code code;
        const fs::path candidate = directory / kSettingsFileName;
        // A folder of that name is no settings file; the next directory may hold one.
        if (fs::is_regular_file(candidate, code))
            return candidate;
    }
    return std::nullopt;
}

SettingsLines SplitSettingsLines(std::string_view bytes) {
    SettingsLines lines;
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

std::string JoinSettingsLines(const SettingsLines& lines) {
    std::string bytes;
    for (const SettingsLine& line : lines)
        bytes += line.text + line.end;
    return bytes;
}

ReadSettingsResult ReadSettingsLines(const fs::path& file) {
    ReadSettingsResult result;
    std::error_code code;
    if (!fs::is_regular_file(file, code))
        return result;
    if (const std::uintmax_t size = fs::file_size(file, code); !code && size > kMostSettingsBytes) {
        result.error = Error{kCannotRead, file,
                             "it holds " + std::to_string(size) +
                                 " bytes, more than a settings file (at most 1 MiB)"};
        return result;
    }
    std::ifstream stream(file, std::ios::binary);
    std::string bytes;
    if (stream)
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (!stream || stream.bad()) {
        result.error = Error{kCannotRead, file, SystemReason(errno)};
        return result;
    }
    result.lines = SplitSettingsLines(bytes);
    return result;
}

std::optional<SectionRange> FindSection(const SettingsLines& lines, std::string_view name,
                                        SectionMatch match) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (!NamesSection(lines[index].text, name, match))
            continue;
        std::size_t last = index + 1;
        while (last < lines.size() && !SectionName(lines[last].text))
            ++last;
        return SectionRange{index, index + 1, last};
    }
    return std::nullopt;
}

std::optional<std::string_view> KeyValue(const SettingsLines& lines,
                                         const std::optional<SectionRange>& section,
                                         std::string_view key) {
    if (!section)
        return std::nullopt;
    std::optional<std::size_t> index = FindKey(lines, *section, key);
    if (!index)
        return std::nullopt;
    return ParseKeyLine(lines[*index].text)->value;
}

void SetKeyValue(SettingsLines& lines, std::string_view name, std::string_view key,
                 std::string_view value) {
    if (!FindSection(lines, name)) {
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = kNewLineEnd;
        lines.push_back({"[" + std::string(name) + "]", kNewLineEnd});
    }
    std::string text = std::string(key) + "=" + std::string(value);
    SectionRange section = *FindSection(lines, name);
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
                 SettingsLine{std::move(text), kNewLineEnd});
}

} // namespace common
