// The export dialog's entries: the fixed rows' captions and patterns, the user-defined row's
// made from the definition.
#include "desk/export_dialog_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using exchange::UserFormat;

// ExportFormatAt takes a position from 1 to 7, so the arrays are read at index - 1: position 1
// checks captions[0]. The arrays hold the six fixed rows; position 7 takes the other branch, since
// its caption and pattern come from the user definition.
TEST(ExportDialogEntries, AreTheSevenRowsInOrder) {
    const char* captions[] = {"拓普康 GTS700/600/800 Points(*.pts)",
                              "SCS2002 坐标文件(*.dat)",
                              "SV300坐标文件(*.dat)",
                              "CASS5.X文件(*.DAT)",
                              "文本文件(逗号分隔)(*.TXT)",
                              "AutoCAD DXF 文件(*.DXF)"};
    const char* patterns[] = {"*.pts", "*.dat", "*.dat", "*.DAT", "*.TXT", "*.DXF"};
    const auto identity = [](std::string_view text) { return std::string(text); };
    const UserFormat user{"Mine", "csv", {0, 1, 2, 3, 4}, 0};
    for (int index = 1; index <= 7; ++index) {
        const exchange::ExportFormat* format = exchange::ExportFormatAt(index);
        ASSERT_NE(format, nullptr);
        const desk::FileFilter entry = desk::ExportDialogEntry(*format, user, identity);
        if (index == 7) {
            EXPECT_EQ(entry.description, "Mine(自定义)");
            EXPECT_EQ(entry.pattern, "*.csv");
        } else {
            EXPECT_EQ(entry.description, captions[index - 1]);
            EXPECT_EQ(entry.pattern, patterns[index - 1]);
        }
    }
    // With an empty extension nothing can follow the dot, so the pattern falls back to "*.*",
    // which matches every file, instead of a bare "*.".
    const UserFormat no_extension{"Mine", "", {0, 1, 2, 3, 4}, 0};
    EXPECT_EQ(desk::ExportDialogEntry(*exchange::ExportFormatAt(7), no_extension, identity).pattern,
              "*.*");
}

TEST(ExportDialogEntries, TheUserEntryWithoutADecoderShowsTheBytes) {
    const UserFormat user{"Mine", "csv", {0, 1, 2, 3, 4}, 0};
    // The empty braces stand in for the decoder. The name's bytes must then reach the caption
    // unchanged, with the same suffix appended as with a decoder.
    const desk::FileFilter entry = desk::ExportDialogEntry(*exchange::ExportFormatAt(7), user, {});
    EXPECT_EQ(entry.description, "Mine(自定义)");
    EXPECT_EQ(entry.pattern, "*.csv");
}

} // namespace
