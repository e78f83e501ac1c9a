// The point book's questions as Qt dialogs: message boxes and the window's two file dialog
// objects, every one shown through ExecModal.
#pragma once

#include "desk/prompts.h"

#include <QString>

class QFileDialog;
class QWidget;

namespace app {

// The Qt name filter of a filter entry: "description (pattern)", or the description alone when
// it already ends in "(pattern)". Patterns separated by ";" are listed with spaces, as Qt wants.
QString QtNameFilter(const desk::FileFilter& filter);

// A save dialog's name typed without an extension (no "." in the file name) gets the extension
// of the filter entry at `filter_position` (1-based), as the pattern spells it; an entry whose
// pattern names no single extension ("*.*") gives the prompt's default extension instead.
QString CompleteSaveName(const QString& file, const desk::FilePrompt& prompt, int filter_position);

// Sets up `dialog` as the prompt says, shows it and answers the file and the 1-based position
// of the filter entry that was selected. A save dialog completes a bare name (CompleteSaveName),
// asks before an existing file is replaced and shows itself again when the answer is No.
std::optional<desk::FileAnswer> ChooseFileWith(QFileDialog& dialog, const desk::FilePrompt& prompt);

// Shows the message box and answers the button pressed.
desk::MessageAnswer ShowMessageBox(QWidget* owner, const desk::MessagePrompt& prompt);
// The same with `detail` (UTF-8) under the text in smaller type.
desk::MessageAnswer ShowMessageBox(QWidget* owner, const desk::MessagePrompt& prompt,
                                   const std::string& detail);

// Prompts over the window's open and save dialogs; all three must outlive the result.
desk::Prompts MakeQtPrompts(QWidget& owner, QFileDialog& open_dialog, QFileDialog& save_dialog);

// The path as Qt spells it, and back.
QString PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(const QString& text);

} // namespace app
