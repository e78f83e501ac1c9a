// The save dialog's extension rule: what a name typed without an extension gets.
#include "desk/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SaveExtension, TheSelectedEntrysOneExtensionElseTheDefaultOne) {
    desk::FilePrompt prompt;
    prompt.dialog = desk::FileDialog::fdSave;
    prompt.filters = {{"AutoCAD (*.DXF)", "*.DXF"},
                      {"Leica GSI", "*.gsi *.GSI"},
                      {"All", "*.*"},
                      {"Spaced", "  *.csv "},
                      {"Several dots", "*.tar.gz"}};
    prompt.default_extension = "*.JPT";
    struct Case {
        int position;
        std::string expected;
    };
    const Case cases[] = {
        {1, "DXF"},                                     // as the pattern spells it
        {2, "JPT"},                                     // several entries name no one extension
        {3, "JPT"}, {4, "csv"}, {5, "JPT"}, {0, "JPT"}, // no entry selected
        {6, "JPT"},                                     // past the list
    };
    for (const Case& test : cases)
        EXPECT_EQ(desk::SaveExtension(prompt, test.position), test.expected) << test.position;

    prompt.default_extension = "";
    EXPECT_EQ(desk::SaveExtension(prompt, 3), "");
}

TEST(DefaultExtension, DropsTheLeadingStarDotOrDot) {
    EXPECT_EQ(desk::DefaultExtension("*.JPT"), "JPT");
    EXPECT_EQ(desk::DefaultExtension(".JPT"), "JPT");
    EXPECT_EQ(desk::DefaultExtension("JPT"), "JPT");
    EXPECT_EQ(desk::DefaultExtension(""), "");
}

} // namespace
