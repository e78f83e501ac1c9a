// The user-defined format dialog on the offscreen platform: the form's own values, a stored
// definition shown, edits saved into the settings file byte for byte, Cancel saving nothing,
// and a settings file that cannot be written.
#include "app/user_format_dialog.h"

#include "modal_script.h"
#include "settings_file_text.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using testing_support::kPortLines;
using testing_support::kSurveyName;
using testing_support::Section;

// The serial port section with a blank line inside, which a save drops.
const std::string kPortLinesWithBlank = "[ComPort1]\r\nPort=COM2\r\n\r\nBaudRate=9600\r\n";

QStringList Items(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

std::vector<int> Selected(const app::UserFormatDialog& form) {
    std::vector<int> selected;
    for (int k = 1; k <= 5; ++k)
        selected.push_back(form.FieldList(k)->currentIndex());
    return selected;
}

class UserFormatDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<app::UserFormatDialog> Open() {
        return std::make_unique<app::UserFormatDialog>(nullptr, current.path(), program.path());
    }

    TempDir current;
    TempDir program;
    testing_support::ModalScript script;
};

TEST_F(UserFormatDialogTest, WithoutAStoredDefinitionShowsTheFormsOwnValues) {
    const auto form = Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("自定义数据格式"));
    EXPECT_EQ(form->FormatGroup()->title(), QStringLiteral("数据格式"));
    const QStringList items = {QStringLiteral("点号"), QStringLiteral("N"), QStringLiteral("E"),
                               QStringLiteral("Z"), QStringLiteral("特征码")};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(form->FieldLabel(k)->text(), QStringLiteral("字段%1").arg(k));
        EXPECT_EQ(form->FieldList(k)->objectName(), QStringLiteral("ComboBox%1").arg(k));
        EXPECT_EQ(form->FieldList(k)->property("tag").toInt(), k - 1);
        EXPECT_FALSE(form->FieldList(k)->isEditable());
        EXPECT_EQ(Items(*form->FieldList(k)), items);
        EXPECT_TRUE(form->FormatGroup()->isAncestorOf(form->FieldList(k)));
    }
    EXPECT_EQ(Selected(*form), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("自定义1"));
    EXPECT_EQ(form->NameEdit()->maxLength(), 30);
    EXPECT_EQ(form->ExtensionEdit()->text(), QStringLiteral("dat"));
    EXPECT_EQ(form->ExtensionEdit()->maxLength(), 3);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label6"))->text(),
              QStringLiteral("数据格式名"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label7"))->text(),
              QStringLiteral("文件扩展名"));
    EXPECT_EQ(form->SerialNumberBox()->text(), QStringLiteral("添加序号"));
    EXPECT_FALSE(form->SerialNumberBox()->isChecked());
    EXPECT_EQ(form->OkButton()->text(), QStringLiteral("确 定"));
    EXPECT_EQ(form->CancelButton()->text(), QStringLiteral("取消"));
    EXPECT_FALSE(form->FormatGroup()->isAncestorOf(form->OkButton()));
    EXPECT_EQ(form->size(), QSize(app::UserFormatDialog::kWidth, app::UserFormatDialog::kHeight));
}

TEST_F(UserFormatDialogTest, ShowsAStoredDefinitionWithSequenceNumbers) {
    WriteBytes(current / "Commpara", kPortLines + Section(kSurveyName, "csv", "401231"));
    const auto form = Open();
    EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("测量"));
    EXPECT_EQ(form->ExtensionEdit()->text(), QStringLiteral("csv"));
    EXPECT_TRUE(form->SerialNumberBox()->isChecked());
    EXPECT_EQ(Selected(*form), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(form->FieldList(1)->currentText(), QStringLiteral("特征码"));
}

TEST_F(UserFormatDialogTest, FindsTheDefinitionInTheProgramsFolderWhenTheCurrentHasNone) {
    WriteBytes(program / "Commpara", Section("Mine", "", "432100"));
    const auto form = Open();
    EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("Mine"));
    EXPECT_EQ(form->ExtensionEdit()->text(), QString());
    EXPECT_FALSE(form->SerialNumberBox()->isChecked());
    EXPECT_EQ(Selected(*form), (std::vector<int>{4, 3, 2, 1, 0}));
}

// A definition that breaks a rule late still fills part of a record while it is read; the
// form shows none of it.
TEST_F(UserFormatDialogTest, AnInvalidDefinitionLeavesTheFormsOwnValues) {
    const std::string sections[] = {
        Section("Mine", "csv", "432152"), Section("Mine", "csv", "43210"),
        Section("   ", "csv", "432101"),
        "[UserDefFormat1]\r\nDefFileExt=csv\r\nDefName=Mine\r\nDefOrderWord=432101\r\n"};
    for (const std::string& section : sections) {
        SCOPED_TRACE(section);
        WriteBytes(current / "Commpara", section);
        const auto form = Open();
        EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("自定义1"));
        EXPECT_EQ(form->ExtensionEdit()->text(), QStringLiteral("dat"));
        EXPECT_FALSE(form->SerialNumberBox()->isChecked());
        EXPECT_EQ(Selected(*form), (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

TEST_F(UserFormatDialogTest, OkSavesTheEditsAfterTheOtherSections) {
    WriteBytes(current / "Commpara", kPortLinesWithBlank + Section(kSurveyName, "csv", "401231"));
    const auto form = Open();
    form->show();
    form->NameEdit()->selectAll();
    form->NameEdit()->insert(QStringLiteral("新格式")); // as an input method commits it
    form->ExtensionEdit()->clear();
    QTest::keyClicks(form->ExtensionEdit(), QStringLiteral("txtx")); // the fourth letter is refused
    form->FieldList(1)->setCurrentIndex(3);
    form->FieldList(5)->setCurrentIndex(0); // repeated codes are saved as they are
    QTest::keyClick(form->SerialNumberBox(), Qt::Key_Space);
    QTest::mouseClick(form->OkButton(), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(ReadBytes(current / "Commpara"),
              kPortLines + Section("\xD0\xC2\xB8\xF1\xCA\xBD", "txt", "301200"));
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(UserFormatDialogTest, OkWithEmptyNameAndExtensionSavesThemEmpty) {
    const auto form = Open();
    form->NameEdit()->clear();
    form->ExtensionEdit()->clear();
    form->OkButton()->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(ReadBytes(current / "Commpara"), Section("", "", "012340"));
    // Saved in the current folder; the program's folder is not written.
    EXPECT_FALSE(fs::exists(program / "Commpara"));
}

TEST_F(UserFormatDialogTest, CancelSavesNothing) {
    const std::string stored = kPortLinesWithBlank + Section(kSurveyName, "csv", "401231");
    WriteBytes(current / "Commpara", stored);
    const auto form = Open();
    form->NameEdit()->setText(QStringLiteral("Other"));
    form->CancelButton()->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(current / "Commpara"), stored);
}

TEST_F(UserFormatDialogTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheEditsStay) {
    // A folder where the settings file should be: neither read nor replaced.
    fs::create_directory(current / "Commpara");
    const auto form = Open();
    form->NameEdit()->setText(QStringLiteral("Kept"));
    form->FieldList(2)->setCurrentIndex(4);
    script.Press(QMessageBox::Ok);
    form->OkButton()->click();

    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "StationLink");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_NE(script.boxes[0].text.find("Commpara"), std::string::npos) << script.boxes[0].text;
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("Kept"));
    EXPECT_EQ(form->FieldList(2)->currentIndex(), 4);

    // Once the obstacle is gone, the same edits are saved.
    fs::remove(current / "Commpara");
    form->OkButton()->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(ReadBytes(current / "Commpara"), Section("Kept", "dat", "042340"));
}

} // namespace
