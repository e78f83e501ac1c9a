// The record commands: Find, Sort, Delete and Clear.
#include "point_book_fixture.h"

using namespace pointbook;
using namespace desk;
using testing_support::MakeJobLines;
using testing_support::PointBookTest;
using testing_support::ReadBytes;

namespace {
const std::string kNotFound = "当前文件中无此点号。";

std::vector<std::string> NamedLines(const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    for (const auto& name : names)
        lines.push_back(MakePointLine(name, "", "1", "2", "3"));
    return lines;
}
} // namespace

TEST_F(PointBookTest, FindWrapsRoundToTheCursorsOwnRow) {
    OpenJob("p.JPT", NamedLines({"A", "B", "P", "C"}));
    book.table.SelectCell(3, 2);
    EXPECT_EQ(Find(book, "p"), 3);
    EXPECT_EQ(book.table.CurrentRow(), 3);
    EXPECT_EQ(book.table.CurrentColumn(), 0);
    EXPECT_EQ(book.shown.PanelText(2), "当前行:3");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PointBookTest, FindStepsThroughRepeatedNames) {
    OpenJob("twice.JPT", NamedLines({"A", "B", "C", "D", "K9", "E", "F", "G", "k9", "H"}));
    book.table.SelectCell(5, 0);
    EXPECT_EQ(Find(book, "K9"), 9);
    EXPECT_EQ(Find(book, "K9"), 5);
    EXPECT_EQ(Find(book, "  k9\t"), 9); // the search text is trimmed
}

TEST_F(PointBookTest, FindWithoutAMatchSaysSoAndStays) {
    OpenJob("f.JPT", NamedLines({"A", "B"}));
    book.table.SelectCell(2, 3);
    EXPECT_EQ(Find(book, "Z"), 0);
    EXPECT_EQ(book.table.CurrentRow(), 2);
    EXPECT_EQ(book.table.CurrentColumn(), 3);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kNotFound);
    EXPECT_EQ(prompts.messages[0].title, "提示");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::miNone);
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::mbOk);
}

TEST_F(PointBookTest, FindSearchesOnlyWhenTheBookHasLines) {
    Type(4, 0, "T1");
    Type(4, 1, "1");
    Type(4, 2, "2");
    EXPECT_EQ(Find(book, "T1"), 0); // typed, never rewritten into lines
    EXPECT_TRUE(prompts.messages.empty());
    Sort(book);
    EXPECT_EQ(Find(book, "t1"), 1);
    EXPECT_EQ(Find(book, ""), 0);
}

TEST_F(PointBookTest, FindOfBlanksStopsAtTheNextEmptyName) {
    OpenJob("b.JPT", NamedLines({"A", "B", "C"}));
    EXPECT_EQ(Find(book, "   "), 4);
}

TEST_F(PointBookTest, FindIgnoresTheCaseOfFullWidthGreekAndCyrillicLetters) {
    // Names read from files may hold the double-byte letters of GB2312; the user's locale
    // compares their cases alike, and never a full-width letter with its ASCII twin.
    struct Case {
        const char* what;
        std::string stored, searched;
        bool found;
    } cases[] = {
        {"full-width A", "\xA3\xC1\x31", "\xA3\xE1\x31", true},
        {"full-width z", "\xA3\xFA", "\xA3\xDA", true},
        {"Greek alpha", "\xA6\xA1", "\xA6\xC1", true},
        {"Greek omega", "\xA6\xD8", "\xA6\xB8", true},
        {"Cyrillic a", "\xA7\xA1", "\xA7\xD1", true},
        {"Cyrillic yo", "\xA7\xD7", "\xA7\xA7", true},
        {"Cyrillic ya", "\xA7\xC1", "\xA7\xF1", true},
        {"full-width A is no ASCII A", "\xA3\xC1", "A", false},
        {"full-width at sign and grave accent are no letters", "\xA3\xC0", "\xA3\xE0", false},
        {"no letter past omega", "\xA6\xB9", "\xA6\xD9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenJob("g.JPT", NamedLines({"X", c.stored}));
        EXPECT_EQ(FindPointName(book.table, c.searched), c.found ? 2 : 0);
    }
}

TEST_F(PointBookTest, FindNeverFoldsTheTrailByteOfADoubleByteCharacter) {
    // 0xB5 0x61 and 0xB5 0x41 are two different double-byte characters whose trail bytes
    // happen to be the letters a and A.
    OpenJob("c.JPT", NamedLines({"\xB5\x41X", "\xB5\x61x", "\xC4\xE3"}));
    book.table.SelectCell(3, 0);
    EXPECT_EQ(FindPointName(book.table, "\xB5\x61X"), 2);
    EXPECT_EQ(FindPointName(book.table, "\xB5\x61X"), 2);
    EXPECT_EQ(FindPointName(book.table, "\xC4\xE3"), 3);
    EXPECT_EQ(FindPointName(book.table, "\xE4\xE3"), 0);
}

TEST_F(PointBookTest, DeleteEmptiesTheRowAndSortClosesTheGap) {
    OpenJob("ten.JPT", MakeJobLines(10));
    book.table.SelectCell(3, 1);
    prompts.Answer(MessageAnswer::maYes);
    EXPECT_TRUE(Delete(book));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "确定要删除该记录吗?");
    EXPECT_EQ(prompts.messages[0].title, "确认");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::miQuestion);
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::mbYesNo);
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(book.table.Cell(3, column), "");
    EXPECT_EQ(book.shown.PanelText(1), "总数:9");
    EXPECT_EQ(book.table.Lines().size(), 10u);
    EXPECT_FALSE(book.table.Modified());
    Sort(book);
    EXPECT_EQ(book.table.Lines().size(), 9u);
    EXPECT_EQ(book.shown.PanelText(1), "总数:9");
    EXPECT_EQ(book.table.Cell(3, 0), "P4");
    EXPECT_EQ(book.table.Cell(9, 0), "P10");
    EXPECT_EQ(book.table.Cell(10, 0), "");
}

TEST_F(PointBookTest, DeleteAnsweredNoKeepsTheRow) {
    OpenJob("ten.JPT", MakeJobLines(10));
    book.table.SelectCell(2, 0);
    prompts.Answer(MessageAnswer::maNo);
    EXPECT_FALSE(Delete(book));
    EXPECT_EQ(book.table.Cell(2, 0), "P2");
    EXPECT_EQ(book.shown.PanelText(1), "总数:10");
}

TEST_F(PointBookTest, TwoDeletesShowNineUntilTheIdleRefreshCounts) {
    OpenJob("ten.JPT", MakeJobLines(10));
    book.table.SelectCell(3, 0);
    book.table.RefreshCountWhenIdle();
    EXPECT_EQ(book.shown.PanelText(1), "总数:10");
    prompts.Answer(MessageAnswer::maYes);
    Delete(book);
    book.table.RefreshCountWhenIdle(); // still on the row counted last
    EXPECT_EQ(book.shown.PanelText(1), "总数:9");
    book.table.SelectCell(5, 0);
    prompts.Answer(MessageAnswer::maYes);
    Delete(book);
    EXPECT_EQ(book.shown.PanelText(1), "总数:9");
    book.table.RefreshCountWhenIdle();
    EXPECT_EQ(book.shown.PanelText(1), "总数:8");
}

TEST_F(PointBookTest, SortDropsIncompleteRowsAndKeepsTheOrder) {
    OpenJob("six.JPT", MakeJobLines(6));
    Type(2, 2, "");
    Type(4, 2, "");
    book.table.SelectCell(6, 4);
    book.table.SetCell(5, 1, "7.50"); // never left, so never checked: Sort keeps the text
    book.table.SetModified(false);
    Sort(book);
    const char* names[] = {"P1", "P3", "P5", "P6", ""};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(book.table.Cell(row, 0), names[row - 1]);
    EXPECT_EQ(book.table.Cell(3, 1), "7.50");
    EXPECT_EQ(book.shown.PanelText(1), "总数:4");
    EXPECT_EQ(book.table.CurrentRow(), 6);
    EXPECT_EQ(book.table.CurrentColumn(), 4);
    EXPECT_FALSE(book.table.Modified());
}

TEST_F(PointBookTest, ClearEmptiesTheBookWithoutAQuestion) {
    OpenJob("c.JPT", MakeJobLines(5));
    book.table.SelectCell(4, 3);
    book.table.KeyDown(GridKey::gkOther);
    Clear(book);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(book.table.Lines().empty());
    EXPECT_EQ(book.table.Cell(1, 0), "");
    EXPECT_EQ(book.shown.PanelText(1), "点号总数:0");
    EXPECT_EQ(book.table.CurrentRow(), 1);
    EXPECT_EQ(book.table.CurrentColumn(), 0);
    EXPECT_TRUE(book.table.Modified());
    ASSERT_TRUE(Save(book).Done());
    EXPECT_EQ(ReadBytes(dir / "c.JPT"), "");
}
