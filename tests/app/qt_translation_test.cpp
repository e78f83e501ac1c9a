// Qt's own texts in Chinese once its translation is loaded, and unchanged without the file.
#include "app/qt_prompts.h"
#include "app/qt_translation.h"

#include "modal_script.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The texts of the Yes, No and Cancel buttons of a save-changes question as it is shown.
QStringList QuestionButtonTexts() {
    QStringList texts;
    testing_support::ModalScript script;
    script.Then([&texts](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << (box.button(button) ? box.button(button)->text() : QString());
        return int(QMessageBox::Cancel);
    });
    desk::MessagePrompt question;
    question.text = "您要保存对工作文件所作的更改吗？";
    question.title = desk::kTitleInformation;
    question.icon = desk::MessageIcon::miQuestion;
    question.buttons = desk::MessageButtons::mbYesNoCancel;
    app::ShowMessageBox(nullptr, question);
    return texts;
}

TEST(QtTranslation, TheStandardButtonsReadChineseOnceLoaded) {
    const QStringList before = QuestionButtonTexts();
    {
        QTranslator translator;
        ASSERT_TRUE(app::InstallQtTranslation(translator, app::QtTranslationsFolder()));
        const QStringList translated = QuestionButtonTexts();
        EXPECT_EQ(translated, QStringList({QString::fromUtf8("是(&Y)"), QString::fromUtf8("否(&N)"),
                                           QString::fromUtf8("取消")}));
        EXPECT_NE(translated, before);
    }
    // Gone with its translator.
    EXPECT_EQ(QuestionButtonTexts(), before);
}

TEST(QtTranslation, AMissingFileInstallsNothing) {
    testing_support::TempDir empty;
    const QStringList before = QuestionButtonTexts();
    QTranslator translator;
    EXPECT_FALSE(app::InstallQtTranslation(translator, app::PathText(empty.path())));
    EXPECT_EQ(QuestionButtonTexts(), before);
}

} // namespace
