// The foreign point file formats as the dialogs and the command line name them: one entry each
// with its command-line name, dialog caption (UTF-8) and file pattern. The import and export
// tables build on these entries, so captions are written once.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace exchange {

struct FileFormat {
    const char* name;    // command-line name, e.g. "pts"
    const char* caption; // the file dialog's entry
    const char* pattern; // the file dialog's pattern
};

inline constexpr FileFormat kPtsFile{"pts", "拓普康 GTS700/600/800 Points(*.pts)", "*.pts"};
inline constexpr FileFormat kScsFile{"scs2002", "SCS2002 坐标文件(*.dat)", "*.dat"};
inline constexpr FileFormat kSv300File{"sv300", "SV300坐标文件(*.dat)", "*.dat"};
inline constexpr FileFormat kCassFile{"cass", "CASS5.X文件(*.DAT)", "*.DAT"};
inline constexpr FileFormat kCommaFile{"csv", "文本文件(逗号分隔)(*.TXT)", "*.TXT"};
inline constexpr FileFormat kDxfFile{"dxf", "AutoCAD DXF 文件(*.DXF)", "*.DXF"};
// The user-defined format's caption and pattern come from its definition.
inline constexpr FileFormat kUserFile{"user", "", ""};

// Both file dialogs propose this default extension.
inline constexpr const char* kDialogDefaultExtension = "*.pts";

// The entry of a 1-based dialog index in a format table, or nullptr outside it.
template <typename Entry, std::size_t Size>
const Entry* EntryAt(const std::array<Entry, Size>& table, int index) {
    if (index < 1 || index > static_cast<int>(Size))
        return nullptr;
    return &table[static_cast<std::size_t>(index - 1)];
}

// The entry of a command-line name in a format table, or nullptr.
template <typename Entry, std::size_t Size>
const Entry* FindEntry(const std::array<Entry, Size>& table, std::string_view name) {
    for (const Entry& entry : table)
        if (name == entry.file.name)
            return &entry;
    return nullptr;
}

} // namespace exchange
