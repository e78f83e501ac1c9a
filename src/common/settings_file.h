// The settings file "Commpara": its name, where it is looked up, and one reader and writer of
// its sections and keys that keeps every line it does not rewrite byte for byte. Sections and
// keys are matched ignoring ASCII case (the user format's section excepted: see SectionMatch).
#pragma once

#include "common/error.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr const char* kSettingsFileName = "Commpara";

// The settings file: "Commpara" in the current directory, else in the program's directory;
// none when neither holds a regular file of that name.
std::optional<std::filesystem::path>
FindSettingsFile(const std::filesystem::path& current_directory,
                 const std::filesystem::path& program_directory);

// One line of the file with the line end it had ("" for a last line without one).
struct SettingsLine {
    std::string text;
    std::string end;
};
using SettingsLines = std::vector<SettingsLine>;

SettingsLines SplitSettingsLines(std::string_view bytes);
std::string JoinSettingsLines(const SettingsLines& lines);

struct ReadSettingsResult {
    SettingsLines lines;
    Status error; // names the file and the system's reason
};
// The most bytes a settings file holds; a larger one is no settings file and is not read, so
// memory stays bounded whatever file is given.
inline constexpr std::uintmax_t kMostSettingsBytes = 1 << 20;
// The lines of `file`; a file that does not exist (or is no regular file) has none, and one
// larger than kMostSettingsBytes is an error.
ReadSettingsResult ReadSettingsLines(const std::filesystem::path& file);

// The lines of the first section of that name: header, then [first, last) up to the next one.
struct SectionRange {
    std::size_t header;
    std::size_t first;
    std::size_t last;
};
// How a header names its section: "[name]" with blanks anywhere around the name and ASCII case
// ignored, or a line that is exactly "[name]" once trimmed. The user format's section is found
// the exact way, as the settings files written so far rely on: a header that differs is no
// definition.
enum class SectionMatch { smIgnoringCase, smExactHeader };
std::optional<SectionRange> FindSection(const SettingsLines& lines, std::string_view name,
                                        SectionMatch match = SectionMatch::smIgnoringCase);

// The value of `key` in the section, blanks around it trimmed; nothing when the section or the
// key is missing. Comment lines (";") and lines without "=" hold no key.
std::optional<std::string_view> KeyValue(const SettingsLines& lines,
                                         const std::optional<SectionRange>& section,
                                         std::string_view key);

// Sets "key=value" in the section `name`: over the line of that key (its line end kept), else
// after the section's last key; a missing section is added at the end. New lines end in CR LF.
void SetKeyValue(SettingsLines& lines, std::string_view name, std::string_view key,
                 std::string_view value);

} // namespace common
