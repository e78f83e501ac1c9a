// The message language: which locale names ask for Chinese, and the English a message keeps
// until a language is chosen.
#include "common/messages.h"

#include <gtest/gtest.h>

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

TEST(MessageLanguage, FormatTextFillsThePatternWhateverItsLength) {
    EXPECT_EQ(common::FormatText("%s '%s': %s", "cannot read file", "a.JPT", "gone"),
              "cannot read file 'a.JPT': gone");
    const std::string long_name(5000, 'x');
    EXPECT_EQ(common::FormatText("[%s]", long_name.c_str()), "[" + long_name + "]");
#ifndef _WIN32
    // The catalog's Chinese may reorder the values (the catalog is not used on Windows).
    EXPECT_EQ(common::FormatText("%2$s %1$s", "b", "a"), "a b");
#endif
}

} // namespace
