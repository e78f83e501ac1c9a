// Scripted modal windows for the window tests: each ExecModal takes the next scripted step,
// which sets the dialog's values and answers it at once; the splash is answered by itself, as
// its timer would. Everything shown is recorded.
#pragma once

#include "app/about_box.h"
#include "app/modal_window.h"
#include "app/qt_prompts.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ShownBox {
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    std::string detail; // the informative text
};

struct ShownFileDialog {
    std::string title;
    QStringList name_filters;
    std::string default_suffix;
    std::string proposed_name; // the name box's text when shown
    std::string folder;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

struct ShownAboutBox {
    bool timer_active = false;
    int timer_interval = 0;
};

class ModalScript {
public:
    using Step = std::function<int(QDialog&)>;

    ModalScript() : handler_([this](QDialog& dialog) { return Handle(dialog); }) {}

    // The next message box is answered with `button`; `while_shown` runs first.
    void Press(QMessageBox::StandardButton button, std::function<void()> while_shown = {}) {
        steps_.push_back([button, while_shown](QDialog& dialog) {
            EXPECT_NE(qobject_cast<QMessageBox*>(&dialog), nullptr) << "expected a message box";
            if (while_shown)
                while_shown();
            return int(button);
        });
    }
    // The next file dialog is accepted with `file`, the filter entry at `position` selected.
    void AcceptFile(const std::filesystem::path& file, int position = 1) {
        steps_.push_back([file, position](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            EXPECT_NE(files, nullptr) << "expected a file dialog";
            if (!files)
                return int(QDialog::Rejected);
            if (position >= 1 && position <= files->nameFilters().size())
                files->selectNameFilter(files->nameFilters()[position - 1]);
            files->selectFile(app::PathText(file));
            return int(QDialog::Accepted);
        });
    }
    void CancelFile() {
        steps_.push_back([](QDialog& dialog) {
            EXPECT_NE(qobject_cast<QFileDialog*>(&dialog), nullptr) << "expected a file dialog";
            return int(QDialog::Rejected);
        });
    }
    // Any other window: the step decides.
    void Then(Step step) { steps_.push_back(std::move(step)); }

    bool Exhausted() const { return steps_.empty(); }

    std::vector<ShownBox> boxes;
    std::vector<ShownFileDialog> file_dialogs;
    std::vector<ShownAboutBox> about_boxes;

private:
    int Handle(QDialog& dialog) {
        if (auto* about = dynamic_cast<app::AboutBox*>(&dialog)) {
            about_boxes.push_back(
                {about->SplashTimer().isActive(), about->SplashTimer().interval()});
            if (about->SplashTimer().isActive())
                return int(QDialog::Rejected); // the splash closes by itself
        }
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                             box->icon(), box->standardButtons(),
                             box->informativeText().toStdString()});
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            const auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            file_dialogs.push_back({files->windowTitle().toStdString(), files->nameFilters(),
                                    files->defaultSuffix().toStdString(),
                                    name ? name->text().toStdString() : std::string(),
                                    files->directory().absolutePath().toStdString(),
                                    files->acceptMode()});
        }
        if (steps_.empty()) {
            ADD_FAILURE() << "unscripted modal window: " << dialog.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        return step(dialog);
    }

    std::deque<Step> steps_;
    app::ScopedModalHandler handler_;
};

} // namespace testing_support
