// The message language: which locale names ask for Chinese, and the English a message keeps
// until a language is chosen.
#include "common/messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using common::MessageLanguage;

TEST(MessageLanguage, ChineseLocaleNamesAskForChineseAndEveryOtherForEnglish) {
    const struct {
        const char* name;
        MessageLanguage language;
    } cases[] = {
        {"zh_CN.UTF-8", MessageLanguage::mlChinese},
        {"zh_TW.Big5", MessageLanguage::mlChinese},
        {"zh", MessageLanguage::mlChinese},
        {"zh_HK", MessageLanguage::mlChinese},
        {"zh@pinyin", MessageLanguage::mlChinese},
        {"C", MessageLanguage::mlEnglish},
        {"C.UTF-8", MessageLanguage::mlEnglish},
        {"POSIX", MessageLanguage::mlEnglish},
        {"en_US.UTF-8", MessageLanguage::mlEnglish},
        {"de_DE", MessageLanguage::mlEnglish},
        {"", MessageLanguage::mlEnglish},
        {"zhx", MessageLanguage::mlEnglish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(common::LanguageOfLocaleName(c.name), c.language);
    }
}

TEST(MessageLanguage, MessagesStayEnglishUntilALanguageIsChosen) {
    EXPECT_STREQ(common::Tr("cannot read file"), "cannot read file");
    EXPECT_STREQ(common::TrCount("%zu line", "%zu lines", 1), "%zu line");
    EXPECT_STREQ(common::TrCount("%zu line", "%zu lines", 2), "%zu lines");
    // Chinese without any catalog: nothing to look the texts up in, so they stay English.
    EXPECT_FALSE(common::UseMessageLanguage(MessageLanguage::mlChinese, {"/nonexistent"}));
    EXPECT_STREQ(common::Tr("cannot read file"), "cannot read file");
    EXPECT_TRUE(common::UseMessageLanguage(MessageLanguage::mlEnglish, {}));
}

TEST(MessageLanguage, ChineseComesFromTheBuiltCatalog) {
    const std::filesystem::path built =
        std::filesystem::path(STATIONLINK_BINARY_DIR) / "src" / "cli" / "locale";
    std::vector<std::filesystem::path> folders = {built};
#ifdef _WIN32
    // Where the program reads the catalog itself, a damaged one is passed over for the next.
    const std::filesystem::path damaged_folder =
        std::filesystem::temp_directory_path() / "stationlink-damaged-catalog";
    const std::filesystem::path damaged = damaged_folder / "zh_CN" / "LC_MESSAGES";
    std::filesystem::create_directories(damaged);
    std::ofstream(damaged / "stationlink-cli.mo", std::ios::binary) << "\xde\x12\x04\x95";
    folders.insert(folders.begin(), damaged_folder);
#endif
    ASSERT_TRUE(common::UseMessageLanguage(MessageLanguage::mlChinese, folders));
    EXPECT_STREQ(common::Tr("stationlink-cli: --list-formats takes input or output\n"),
                 "stationlink-cli：--list-formats 的参数应为 input 或 output\n");
    EXPECT_STREQ(common::Tr("a message the catalog lacks"), "a message the catalog lacks");
    EXPECT_TRUE(common::UseMessageLanguage(MessageLanguage::mlEnglish, {}));
    EXPECT_STREQ(common::Tr("stationlink-cli: --list-formats takes input or output\n"),
                 "stationlink-cli: --list-formats takes input or output\n");
#ifdef _WIN32
    std::filesystem::remove_all(damaged_folder);
#endif
}

TEST(MessageLanguage, FormatTextFillsThePatternWhateverItsLength) {
    EXPECT_EQ(common::FormatText("%s '%s': %s", "cannot read file", "a.JPT", "gone"),
              "cannot read file 'a.JPT': gone");
    const std::string long_name(5000, 'x');
    EXPECT_EQ(common::FormatText("[%s]", long_name.c_str()), "[" + long_name + "]");
    // The catalog's Chinese may reorder the values.
    EXPECT_EQ(common::FormatText("%2$s %1$s", "b", "a"), "a b");
    EXPECT_EQ(common::FormatText("%2$zu 中的 %1$s", "P1", std::size_t{3}), "3 中的 P1");
}

TEST(MessageLanguage, WindowsOwnCLibraryIsGivenItsSizeModifier) {
    const struct {
        const char *pattern, *windows;
    } cases[] = {
        {"%zu points", "%Iu points"},
        {"%2$zu 中的 %1$s", "%2$Iu 中的 %1$s"},
        {"%-8zu|%5zd|%.3f", "%-8Iu|%5Id|%.3f"},
        {"100%% zu, %s", "100%% zu, %s"},
        {"%%zu and a size z", "%%zu and a size z"},
        {"trailing %", "trailing %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::MsvcrtPattern(c.pattern), c.windows) << c.pattern;
}

} // namespace
