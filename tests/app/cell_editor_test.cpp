// The cell editor's column filter on a real line edit: typing, pasting and editing keys.
#include "app/cell_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TypingCase {
    int column;
    const char* typed;
    const char* shown;
};

// Name and code take letters and digits; N, E and Z digits, "." and "-".
const TypingCase kTyping[] = {
    {0, "Ab9-x.", "Ab9x"},  {4, "K 1#", "K1"}, {1, "12a.5-", "12.5-"},
    {2, "-0.5e3", "-0.53"}, {3, "+7,5", "75"},
};

class CellEditorTest : public ::testing::Test {
protected:
    std::unique_ptr<app::CellEditor> MakeEditor(int column) {
        auto editor = std::make_unique<app::CellEditor>(column, app::CellEditorHooks{}, nullptr);
        editor->show();
        editor->activateWindow();
        editor->setFocus();
        return editor;
    }
};

TEST_F(CellEditorTest, EachColumnTakesOnlyItsCharacters) {
    for (const TypingCase& typing : kTyping) {
        auto editor = MakeEditor(typing.column);
        QTest::keyClicks(editor.get(), QString::fromUtf8(typing.typed));
        EXPECT_EQ(editor->text(), QString::fromUtf8(typing.shown))
            << "column " << typing.column << " typed " << typing.typed;
    }
}

TEST_F(CellEditorTest, BackspaceWorksInEveryColumn) {
    for (int column = 0; column < 5; ++column) {
        auto editor = MakeEditor(column);
        QTest::keyClicks(editor.get(), QStringLiteral("123"));
        QTest::keyClick(editor.get(), Qt::Key_Backspace);
        EXPECT_EQ(editor->text(), QStringLiteral("12")) << "column " << column;
    }
}

TEST_F(CellEditorTest, ARefusedKeyLeavesTheSelectedTextAlone) {
    auto editor = MakeEditor(1);
    editor->SetCellText(QStringLiteral("12.5"));
    editor->selectAll();
    QTest::keyClick(editor.get(), Qt::Key_A);
    EXPECT_EQ(editor->text(), QStringLiteral("12.5"));
}

TEST_F(CellEditorTest, PastedTextPassesTheSameFilter) {
    auto editor = MakeEditor(2);
    QApplication::clipboard()->setText(QStringLiteral("12ab3.4\t5"));
    editor->paste();
    EXPECT_EQ(editor->text(), QStringLiteral("123.45"));
    EXPECT_EQ(editor->cursorPosition(), 6);
}

TEST_F(CellEditorTest, PastedCharactersAboveAsciiAreDropped) {
    auto editor = MakeEditor(0);
    QApplication::clipboard()->setText(QStringLiteral("控制P1"));
    editor->paste();
    EXPECT_EQ(editor->text(), QStringLiteral("P1"));
}

TEST_F(CellEditorTest, TheStoredTextIsShownUnfiltered) {
    auto editor = MakeEditor(0);
    editor->SetCellText(QStringLiteral("控制1"));
    EXPECT_EQ(editor->text(), QStringLiteral("控制1"));
    editor->end(false);
    QTest::keyClicks(editor.get(), QStringLiteral("A-"));
    EXPECT_EQ(editor->text(), QStringLiteral("控制1A"));
}

TEST_F(CellEditorTest, InputMethodTextIsRefused) {
    auto editor = MakeEditor(0);
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("点"));
    QApplication::sendEvent(editor.get(), &event);
    EXPECT_EQ(editor->text(), QString());
}

} // namespace
