// The point file formats as the dialogs and the command line name them: one entry each with its
// command-line name, dialog caption (UTF-8), file pattern, the extensions the command line knows
// it by, the order its lines hold the point fields, and the command line's words for it. The
// import and export tables build their rows on these entries, so a format's name and layout are
// written once.
#pragma once

#include "pointbook/delimited_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace exchange {

using pointbook::FieldRole;

struct FileFormat {
    const char* name;    // command-line name, e.g. "pts"
    const char* caption; // the file dialog's entry (the user-defined one: the help's words)
    const char* pattern; // the file dialog's pattern
    // Lower case, without the dot; the command line picks a format by these. nullptr: none.
    std::array<const char*, 2> extensions;
    // The point field at each position of a line (or, for SCS2002, of a record's five lines),
    // and whether a sequence number and "," open every line. DXF and the user-defined format
    // have writers of their own and do not read it.
    pointbook::DelimitedLayout layout;
    // The command line's description when it is not the caption (a dialog entry in Chinese, or
    // no dialog entry at all).
    const char* summary = nullptr;
};

// Name, code, N, E, Z: the order most formats hold the fields in.
inline constexpr pointbook::DelimitedLayout kNameCodeNez{
    {FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE, FieldRole::frZ}, false};

inline constexpr FileFormat kPtsFile{
    "pts",
    "拓普康 GTS700/600/800 Points(*.pts)",
    "*.pts",
    {"pts", nullptr},
    {{FieldRole::frName, FieldRole::frE, FieldRole::frN, FieldRole::frZ, FieldRole::frCode},
     false}};
inline constexpr FileFormat kScsFile{
    "scs2002", "SCS2002 坐标文件(*.dat)", "*.dat", {"dat", nullptr}, kNameCodeNez};
inline constexpr FileFormat kSv300File{
    "sv300",
    "SV300坐标文件(*.dat)",
    "*.dat",
    {"dat", nullptr},
    {{FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE, FieldRole::frZ}, true}};
inline constexpr FileFormat kCassFile{
    "cass",
    "CASS5.X文件(*.DAT)",
    "*.DAT",
    {"dat", nullptr},
    {{FieldRole::frName, FieldRole::frCode, FieldRole::frE, FieldRole::frN, FieldRole::frZ},
     false}};
inline constexpr FileFormat kCommaFile{
    "csv", "文本文件(逗号分隔)(*.TXT)", "*.TXT", {"txt", "csv"}, kNameCodeNez};
inline constexpr FileFormat kDxfFile{
    "dxf", "AutoCAD DXF 文件(*.DXF)", "*.DXF", {"dxf", nullptr}, kNameCodeNez};
// The dialog's caption and pattern of the user-defined format come from its definition.
inline constexpr FileFormat kUserFile{
    "user", "user-defined format (自定义数据格式)", "", {nullptr, nullptr}, kNameCodeNez};

// The program's own job file: one point line a line.
inline constexpr FileFormat kJobFile{"jpt",        "全站仪坐标记录文件(*.JPT)",
                                     "*.JPT",      {"jpt", nullptr},
                                     kNameCodeNez, "job file, one point line a line"};

// The formats GIS and CAD programs open as they are, with the GIS export dialog's entries. The
// drawing and the headed text take no extension of their own on the command line: .dxf and .csv
// stand for the formats above.
inline constexpr FileFormat kDxfR12File{
    "dxf-r12",
    "AutoCAD R12 DXF（分图层，含中文代码页）",
    "*.dxf",
    {nullptr, nullptr},
    kNameCodeNez,
    "AutoCAD R12 drawing with header (code page ANSI_936), tables and a layer per code"};
inline constexpr FileFormat kGeoJsonFile{"geojson",    "GeoJSON（WGS 84 经纬度）",
                                         "*.geojson",  {"geojson", nullptr},
                                         kNameCodeNez, "GeoJSON in WGS 84 (needs --crs)"};
inline constexpr FileFormat kKmlFile{"kml",        "KML（WGS 84 经纬度）",
                                     "*.kml",      {"kml", nullptr},
                                     kNameCodeNez, "KML in WGS 84 (needs --crs)"};
inline constexpr FileFormat kHeadedCsvFile{
    "csv-header", "带表头的CSV（UTF-8）",
    "*.csv",      {nullptr, nullptr},
    kNameCodeNez, "comma text with a header line and quoting, UTF-8 by default"};

// Other instruments' files. Their records name the fields themselves: the layout is not read.
inline constexpr FileFormat kGsiFile{
    "gsi", "徕卡 GSI-8/GSI-16 文件(*.gsi *.GSI)", "*.gsi *.GSI", {"gsi", nullptr}, kNameCodeNez};
inline constexpr FileFormat kSdrFile{
    "sdr", "索佳 SDR33 文件(*.sdr *.SDR)", "*.sdr *.SDR", {"sdr", nullptr}, kNameCodeNez};
inline constexpr FileFormat kRw5File{
    "rw5", "RW5 原始数据文件(*.rw5 *.RW5)", "*.rw5 *.RW5", {"rw5", nullptr}, kNameCodeNez};
inline constexpr FileFormat kNikonFile{
    "nikon", "尼康 RAW 文件(*.raw *.RAW)", "*.raw *.RAW", {"raw", nullptr}, kNameCodeNez};

// Both file dialogs propose this default extension.
inline constexpr const char* kDialogDefaultExtension = "*.pts";

// The entry of a 1-based dialog index among a table's first `entries` rows, or nullptr.
template <typename Entry>
const Entry* EntryAt(std::span<const Entry> table, std::size_t entries, int index) {
    if (index < 1 || index > static_cast<int>(std::min(entries, table.size())))
        return nullptr;
    return &table[static_cast<std::size_t>(index - 1)];
}

// The extension of a pattern's first entry, without "*." ("*.gsi *.GSI" gives "gsi").
inline std::string_view PatternExtension(const FileFormat& format) {
    std::string_view pattern = format.pattern;
    pattern = pattern.substr(0, pattern.find(' '));
    return pattern.starts_with("*.") ? pattern.substr(2) : std::string_view{};
}

// The entry of a command-line name in a format table, or nullptr.
template <typename Entry>
const Entry* FindEntry(std::span<const Entry> table, std::string_view name) {
    for (const Entry& entry : table)
        if (name == entry.file.name)
            return &entry;
    return nullptr;
}

} // namespace exchange
