// Message boxes and file dialogs for the point book.
#include "app/qt_prompts.h"

#include "app/content_text.h"
#include "app/modal_window.h"
#include "app/window_texts.h"
#include "desk/file_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace app {
namespace {

using desk::FileAnswer;
using desk::FilePrompt;
using desk::MessageAnswer;
using desk::MessageButtons;
using desk::MessageIcon;
using desk::MessagePrompt;

// What Qt appends: the default extension without its "*." or ".".
QString DefaultSuffix(const std::string& extension) {
    return Utf8(desk::DefaultExtension(extension));
}

// The position of the selected entry: the widget dialog's list tells it directly; the text
// only serves a platform dialog, which reports nothing else.
int SelectedFilterPosition(const QFileDialog& dialog) {
    if (const auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        list && list->currentIndex() >= 0)
        return list->currentIndex() + 1;
    const qsizetype found = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    return found < 0 ? 1 : int(found) + 1;
}

void SetUpDialog(QFileDialog& dialog, const FilePrompt& prompt) {
    const bool save = prompt.dialog == desk::FileDialog::fdSave;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite question is ours, so it opens through ExecModal like every other window.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setWindowTitle(Utf8(prompt.title));

    QStringList filters;
    for (const auto& filter : prompt.filters)
        filters << QtNameFilter(filter);
    dialog.setNameFilters(filters);
    const int position = prompt.filter_index;
    if (position >= 1 && position <= filters.size())
        dialog.selectNameFilter(filters[position - 1]);
    dialog.setDefaultSuffix(DefaultSuffix(prompt.default_extension));

    const std::filesystem::path folder =
        prompt.last_file.empty() ? prompt.initial_folder : prompt.last_file.parent_path();
    if (!folder.empty())
        dialog.setDirectory(PathText(folder));
    if (prompt.proposed_name)
        dialog.selectFile(PathText(prompt.proposed_name->filename()));
    else if (!prompt.last_file.empty())
        dialog.selectFile(PathText(prompt.last_file.filename()));
    else
        dialog.selectFile(QString());
}

// The chosen file. A save dialog answers the name as typed, which CompleteSaveName completes;
// an open dialog answers the file it found, its default extension added where that was needed.
QString ChosenFile(QFileDialog& dialog, const FilePrompt& prompt) {
    const bool save = prompt.dialog == desk::FileDialog::fdSave;
    const QString suffix = dialog.defaultSuffix();
    if (save)
        dialog.setDefaultSuffix(QString());
    const QStringList chosen = dialog.selectedFiles();
    dialog.setDefaultSuffix(suffix);
    if (chosen.isEmpty())
        return {};
    return save ? CompleteSaveName(chosen.front(), prompt, SelectedFilterPosition(dialog))
                : chosen.front();
}

bool MayReplace(QWidget* owner, const QString& file) {
    MessagePrompt question;
    question.text =
        QString::fromUtf8(texts::kOverwriteQuestion).arg(QFileInfo(file).fileName()).toStdString();
    question.title = desk::kTitleWarning;
    question.icon = MessageIcon::miWarning;
    question.buttons = MessageButtons::mbYesNo;
    return ShowMessageBox(owner, question) == MessageAnswer::maYes;
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::miInformation:
        return QMessageBox::Information;
    case MessageIcon::miQuestion:
        return QMessageBox::Question;
    case MessageIcon::miWarning:
        return QMessageBox::Warning;
    case MessageIcon::miError:
        return QMessageBox::Critical;
    case MessageIcon::miNone:
        break;
    }
    return QMessageBox::NoIcon;
}

struct BoxButtons {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton first;
    MessageAnswer closed; // the answer of the close box and Escape
};

BoxButtons ButtonsFor(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::mbYesNo:
        return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, MessageAnswer::maNo};
    case MessageButtons::mbYesNoCancel:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                MessageAnswer::maCancel};
    case MessageButtons::mbOk:
        break;
    }
    return {QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::maOk};
}

} // namespace

QString PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), qsizetype(text.size()));
}

std::filesystem::path PathFromText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

QString QtNameFilter(const desk::FileFilter& filter) {
    const QString description = Utf8(filter.description);
    const QString pattern = Utf8(filter.pattern);
    const QString listed = QStringLiteral("(") + pattern + QStringLiteral(")");
    QString qt_pattern = pattern;
    qt_pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (description.endsWith(listed)) {
        if (qt_pattern == pattern)
            return description;
        return description.left(description.size() - listed.size()) + QStringLiteral("(") +
               qt_pattern + QStringLiteral(")");
    }
    return description + QStringLiteral(" (") + qt_pattern + QStringLiteral(")");
}

QString CompleteSaveName(const QString& file, const FilePrompt& prompt, int filter_position) {
    const QFileInfo info(file);
    if (file.isEmpty() || info.fileName().contains(QLatin1Char('.')) || info.isDir())
        return file;
    const QString extension = Utf8(desk::SaveExtension(prompt, filter_position));
    return extension.isEmpty() ? file : file + QLatin1Char('.') + extension;
}

std::optional<FileAnswer> ChooseFileWith(QFileDialog& dialog, const FilePrompt& prompt) {
    SetUpDialog(dialog, prompt);
    for (;;) {
        if (ExecModal(dialog) != QDialog::Accepted)
            return std::nullopt;
        const QString file = ChosenFile(dialog, prompt);
        if (file.isEmpty())
            return std::nullopt;
        if (prompt.ask_overwrite && QFileInfo::exists(file) &&
            !MayReplace(dialog.parentWidget(), file)) {
            dialog.selectFile(QFileInfo(file).fileName());
            continue;
        }
        return FileAnswer{PathFromText(file), SelectedFilterPosition(dialog)};
    }
}

MessageAnswer ShowMessageBox(QWidget* owner, const MessagePrompt& prompt) {
    return ShowMessageBox(owner, prompt, {});
}

MessageAnswer ShowMessageBox(QWidget* owner, const MessagePrompt& prompt,
                             const std::string& detail) {
    const BoxButtons buttons = ButtonsFor(prompt.buttons);
    QMessageBox box(BoxIcon(prompt.icon), Utf8(prompt.title), Utf8(prompt.text), buttons.buttons,
                    owner);
    box.setTextFormat(Qt::PlainText);
    if (!detail.empty())
        box.setInformativeText(Utf8(detail));
    box.setDefaultButton(buttons.first);
    const auto pressed = static_cast<QMessageBox::StandardButton>(ExecModal(box));
    if (!buttons.buttons.testFlag(pressed))
        return buttons.closed;
    switch (pressed) {
    case QMessageBox::Yes:
        return MessageAnswer::maYes;
    case QMessageBox::No:
        return MessageAnswer::maNo;
    case QMessageBox::Cancel:
        return MessageAnswer::maCancel;
    default:
        return MessageAnswer::maOk;
    }
}

desk::Prompts MakeQtPrompts(QWidget& owner, QFileDialog& open_dialog, QFileDialog& save_dialog) {
    desk::Prompts prompts;
    prompts.ChooseFile = [&open_dialog, &save_dialog](const FilePrompt& prompt) {
        return ChooseFileWith(prompt.dialog == desk::FileDialog::fdSave ? save_dialog : open_dialog,
                              prompt);
    };
    prompts.ShowMessage = [&owner](const MessagePrompt& prompt) {
        return ShowMessageBox(&owner, prompt);
    };
    return prompts;
}

} // namespace app
