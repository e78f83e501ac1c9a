// The point book's questions as Qt dialogs: name filters, the chosen entry, default extensions,
// the overwrite question and the answers of message boxes.
#include "app/qt_prompts.h"

#include "modal_script.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

using desk::FileDialog;
using desk::FileFilter;
using desk::FilePrompt;
using desk::MessageAnswer;
using desk::MessageButtons;

struct FilterCase {
    FileFilter filter;
    const char* expected;
};

const FilterCase kFilters[] = {
    {{"全站仪坐标记录文件(*.JPT)", "*.JPT"}, "全站仪坐标记录文件(*.JPT)"},
    {{"文本文件(*.TXT)", "*.TXT"}, "文本文件(*.TXT)"},
    {{"Topcon GTS-700", "*.pts"}, "Topcon GTS-700 (*.pts)"},
    {{"CASS (*.dat;*.txt)", "*.dat;*.txt"}, "CASS (*.dat *.txt)"},
    {{"Comma", "*.csv;*.txt"}, "Comma (*.csv *.txt)"},
};

TEST(QtNameFilter, AddsThePatternUnlessTheDescriptionEndsInIt) {
    for (const FilterCase& filter : kFilters)
        EXPECT_EQ(app::QtNameFilter(filter.filter), QString::fromUtf8(filter.expected))
            << filter.filter.description;
}

FilePrompt SavePrompt(const std::filesystem::path& folder) {
    FilePrompt prompt;
    prompt.dialog = FileDialog::fdSave;
    prompt.title = "另存为";
    prompt.filters = {{"全站仪坐标记录文件(*.JPT)", "*.JPT"}, {"文本文件(*.TXT)", "*.TXT"}};
    prompt.default_extension = "*.JPT";
    prompt.initial_folder = folder;
    prompt.proposed_name = "Job1";
    prompt.ask_overwrite = true;
    return prompt;
}

TEST(ChooseFile, SetsUpTheDialogAndAnswersTheChosenPosition) {
    testing_support::TempDir folder;
    testing_support::ModalScript script;
    script.AcceptFile(folder / "A.TXT", 2);
    QFileDialog dialog;
    const auto answer = app::ChooseFileWith(dialog, SavePrompt(folder.path()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, folder / "A.TXT");
    EXPECT_EQ(answer->filter_index, 2);
    ASSERT_EQ(script.file_dialogs.size(), 1u);
    const auto& shown = script.file_dialogs[0];
    EXPECT_EQ(shown.title, "另存为");
    EXPECT_EQ(shown.default_suffix, "JPT");
    EXPECT_EQ(shown.proposed_name, "Job1");
    EXPECT_EQ(shown.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(shown.name_filters, QStringList({QStringLiteral("全站仪坐标记录文件(*.JPT)"),
                                               QStringLiteral("文本文件(*.TXT)")}));
}

struct BareNameCase {
    std::vector<FileFilter> filters;
    const char* default_extension;
    int position;
    const char* typed;
    const char* saved;
};

TEST(ChooseFile, ATypedNameWithoutExtensionGetsTheSelectedEntrysExtension) {
    const std::vector<FileFilter> job = {{"全站仪坐标记录文件(*.JPT)", "*.JPT"},
                                         {"文本文件(*.TXT)", "*.TXT"}};
    const std::vector<FileFilter> any = {
        {"Points", "*.pts"}, {"Mine(自定义)", "*.*"}, {"Two", "*.dat;*.txt"}};
    const BareNameCase cases[] = {
        {job, "*.JPT", 1, "Survey", "Survey.JPT"},   {job, "*.JPT", 2, "Survey", "Survey.TXT"},
        {job, "*.JPT", 2, "Survey.v2", "Survey.v2"}, // a typed extension stays
        {any, "*.pts", 2, "Survey", "Survey.pts"},   // no single extension: the default one
        {any, "*.pts", 3, "Survey", "Survey.pts"},   {any, "", 2, "Survey", "Survey"},
    };
    for (const BareNameCase& entry : cases) {
        SCOPED_TRACE(std::string(entry.typed) + " in entry " + std::to_string(entry.position));
        testing_support::TempDir folder;
        testing_support::ModalScript script;
        script.AcceptFile(folder / entry.typed, entry.position);
        FilePrompt prompt = SavePrompt(folder.path());
        prompt.filters = entry.filters;
        prompt.default_extension = entry.default_extension;
        QFileDialog dialog;
        const auto answer = app::ChooseFileWith(dialog, prompt);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->path, folder / entry.saved);
        EXPECT_EQ(answer->filter_index, entry.position);
    }
}

TEST(ChooseFile, AnOpenDialogAnswersATypedNameWithItsDefaultExtension) {
    testing_support::TempDir folder;
    testing_support::WriteBytes(folder / "Survey.JPT", "x");
    testing_support::ModalScript script;
    script.AcceptFile(folder / "Survey", 2);
    FilePrompt prompt = SavePrompt(folder.path());
    prompt.dialog = FileDialog::fdOpen;
    prompt.ask_overwrite = false;
    QFileDialog dialog;
    const auto answer = app::ChooseFileWith(dialog, prompt);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, folder / "Survey.JPT");
}

TEST(ChooseFile, TheOverwriteQuestionAsksAboutTheCompletedName) {
    testing_support::TempDir folder;
    testing_support::WriteBytes(folder / "Survey.TXT", "x");
    testing_support::ModalScript script;
    script.AcceptFile(folder / "Survey", 2);
    script.Press(QMessageBox::Yes);
    QFileDialog dialog;
    const auto answer = app::ChooseFileWith(dialog, SavePrompt(folder.path()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, folder / "Survey.TXT");
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_NE(script.boxes[0].text.find("Survey.TXT"), std::string::npos);
}

TEST(ChooseFile, TheEntryIsFoundByPositionNotByText) {
    testing_support::TempDir folder;
    testing_support::ModalScript script;
    script.Then([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        auto* list = files.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        EXPECT_NE(list, nullptr);
        if (list)
            list->setCurrentIndex(1);
        files.selectFile(app::PathText(folder / "B.dat"));
        return int(QDialog::Accepted);
    });
    FilePrompt prompt;
    prompt.title = "导出";
    prompt.filters = {{"Points", "*.dat"}, {"Points", "*.dat"}};
    prompt.initial_folder = folder.path();
    QFileDialog dialog;
    const auto answer = app::ChooseFileWith(dialog, prompt);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->filter_index, 2);
}

TEST(ChooseFile, ACancelledDialogAnswersNothing) {
    testing_support::TempDir folder;
    testing_support::ModalScript script;
    script.CancelFile();
    QFileDialog dialog;
    EXPECT_FALSE(app::ChooseFileWith(dialog, SavePrompt(folder.path())));
}

TEST(ChooseFile, ReplacingAFileIsAskedAndNoShowsTheDialogAgain) {
    testing_support::TempDir folder;
    testing_support::WriteBytes(folder / "Old.JPT", "kept");
    testing_support::ModalScript script;
    script.AcceptFile(folder / "Old.JPT");
    script.Press(QMessageBox::No);
    script.AcceptFile(folder / "New.JPT");
    QFileDialog dialog;
    const auto answer = app::ChooseFileWith(dialog, SavePrompt(folder.path()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, folder / "New.JPT");
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Warning);
    EXPECT_NE(script.boxes[0].text.find("Old.JPT"), std::string::npos);
    EXPECT_EQ(script.file_dialogs.size(), 2u);
    EXPECT_TRUE(script.Exhausted());
}

TEST(ChooseFile, TheDialogKeepsItsLastFileWhenNoNameIsProposed) {
    testing_support::TempDir folder;
    testing_support::ModalScript script;
    script.CancelFile();
    FilePrompt prompt;
    prompt.title = "导入";
    prompt.filters = {{"Points", "*.dat"}};
    prompt.initial_folder = "/";
    prompt.last_file = folder / "Last.dat";
    QFileDialog dialog;
    app::ChooseFileWith(dialog, prompt);
    ASSERT_EQ(script.file_dialogs.size(), 1u);
    EXPECT_EQ(script.file_dialogs[0].proposed_name, "Last.dat");
    EXPECT_EQ(std::filesystem::path(script.file_dialogs[0].folder),
              std::filesystem::canonical(folder.path()));
}

struct AnswerCase {
    MessageButtons buttons;
    int pressed; // what the box returned
    MessageAnswer expected;
};

const AnswerCase kAnswers[] = {
    {MessageButtons::mbYesNoCancel, QMessageBox::Yes, MessageAnswer::maYes},
    {MessageButtons::mbYesNoCancel, QMessageBox::No, MessageAnswer::maNo},
    {MessageButtons::mbYesNoCancel, QMessageBox::Cancel, MessageAnswer::maCancel},
    {MessageButtons::mbYesNoCancel, QDialog::Rejected, MessageAnswer::maCancel}, // the close box
    {MessageButtons::mbYesNo, QMessageBox::Yes, MessageAnswer::maYes},
    {MessageButtons::mbYesNo, QDialog::Rejected, MessageAnswer::maNo},
    {MessageButtons::mbOk, QMessageBox::Ok, MessageAnswer::maOk},
    {MessageButtons::mbOk, QDialog::Rejected, MessageAnswer::maOk},
};

TEST(ShowMessageBox, AnswersTheButtonPressedAndTheCloseBoxAsItsButton) {
    for (const AnswerCase& answer : kAnswers) {
        testing_support::ModalScript script;
        script.Then([&](QDialog&) { return answer.pressed; });
        desk::MessagePrompt prompt{"您要保存对工作文件所作的更改吗？", "提示",
                                   desk::MessageIcon::miQuestion, answer.buttons};
        EXPECT_EQ(app::ShowMessageBox(nullptr, prompt), answer.expected) << answer.pressed;
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].title, "提示");
        EXPECT_EQ(script.boxes[0].icon, QMessageBox::Question);
    }
}

} // namespace
