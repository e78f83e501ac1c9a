// What a coordinate frame makes of names and codes, found before a send.
#include "link/sent_texts.h"

#include "pointbook/point_line.h"

#include <gtest/gtest.h>

namespace {

using instrument_link::CheckSentTexts;
using pointbook::MakePointLine;

const std::string kControl3 = "\xbf\xd8\xd6\xc6"
                              "3"; // 控制3
const std::string kCorner3 = "\xb7\xbf\xbd\xc7"
                             "3"; // 房角3

TEST(SentTexts, NamesAndCodesOfTheCharacterTableAndLowerCaseLettersChangeNothing) {
    EXPECT_TRUE(CheckSentTexts({MakePointLine("A1", "TREE", "1", "2", "3"),
                                MakePointLine("b7", "wall", "1", "2", "3"),
                                MakePointLine("P-1", "", "1", "2", "3")})
                    .Clean());
}

TEST(SentTexts, ChineseIsCountedShownAndNamesThatBecomeOneAreGrouped) {
    const instrument_link::SentTextCheck check =
        CheckSentTexts({MakePointLine(kControl3, "CTRL", "1", "2", "3"),
                        MakePointLine("A1", kControl3, "1", "2", "3"),
                        MakePointLine(kCorner3, "", "1", "2", "3")});
    EXPECT_EQ(check.changed, 3);
    ASSERT_EQ(check.first.size(), 3u);
    EXPECT_EQ(check.first[0].original, kControl3);
    EXPECT_EQ(check.first[0].sent, "####3");
    EXPECT_EQ(check.first[1].original, kControl3); // the code of A1
    ASSERT_EQ(check.merged.size(), 1u);
    EXPECT_EQ(check.merged[0].originals, (std::vector<std::string>{kControl3, kCorner3}));
    EXPECT_EQ(check.merged[0].sent, "####3");
}

TEST(SentTexts, OnlyTheFirstFewAreKeptButAllAreCounted) {
    std::vector<std::string> lines;
    for (int i = 0; i < 9; ++i)
        lines.push_back(
            MakePointLine(kControl3.substr(0, 4) + std::to_string(i), "", "1", "2", "3"));
    const instrument_link::SentTextCheck check = CheckSentTexts(lines);
    EXPECT_EQ(check.changed, 9);
    EXPECT_EQ(check.first.size(), instrument_link::kChangedTextsShown);
    EXPECT_TRUE(check.merged.empty()) << "##0 to ##8 stay apart";
}

} // namespace
