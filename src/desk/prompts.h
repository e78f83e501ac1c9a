// Everything the core asks the user, as plain function members: file dialogs and message boxes.
// The window fills them with Qt dialogs, tests with a scripted double that records each question.
// All texts here are UTF-8; paths are std::filesystem::path.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desk {

// The window's two file dialog objects. Each keeps its last filter index and file name between
// uses (FileDialogs remembers them), so Open and import share one, Save As and export the other.
enum class FileDialog { fdOpen, fdSave };

// One entry of a dialog's filter, e.g. {"全站仪坐标记录文件(*.JPT)", "*.JPT"}.
struct FileFilter {
    std::string description;
    std::string pattern;
    bool operator==(const FileFilter&) const = default;
};

// A file dialog as a command sets it up just before showing it.
struct FilePrompt {
    FileDialog dialog = FileDialog::fdOpen;
    std::string title;
    std::vector<FileFilter> filters; // in the order shown; index 1 is the first
    std::string default_extension;   // appended to a typed name without one; "" for none
    std::filesystem::path initial_folder;
    // The name put into the dialog's name box. None: the dialog keeps its last file
    // (`last_file`, which the dialog should show and start in when it is not empty).
    std::optional<std::filesystem::path> proposed_name;
    std::filesystem::path last_file; // this dialog object's last chosen file; empty at first
    int filter_index = 1;            // this dialog object's last chosen filter, 1-based
    bool ask_overwrite = false;      // ask before an existing file is chosen (the save dialog)
};

// The chosen file and the filter entry that was selected when the user accepted (1-based).
struct FileAnswer {
    std::filesystem::path path;
    int filter_index = 1;
};

enum class MessageIcon { miNone, miInformation, miQuestion, miWarning, miError };
enum class MessageButtons { mbOk, mbYesNo, mbYesNoCancel };
enum class MessageAnswer { maOk, maYes, maNo, maCancel };

struct MessagePrompt {
    std::string text; // may hold "\n" line breaks
    std::string title;
    MessageIcon icon = MessageIcon::miNone;
    MessageButtons buttons = MessageButtons::mbOk;
};

// Both members must be set. A prompt may run the event loop; the core keeps no reference into
// its own data across a call.
struct Prompts {
    // Shows the dialog modally; nothing when the user cancels.
    std::function<std::optional<FileAnswer>(const FilePrompt&)> ChooseFile;
    // Shows the message box modally and answers the button pressed (Cancel for the close box
    // of a Yes/No/Cancel box, No for that of a Yes/No box, Ok for that of an OK box).
    std::function<MessageAnswer(const MessagePrompt&)> ShowMessage;
};

// The three message titles of the program.
inline constexpr const char* kTitleInformation = "提示";
inline constexpr const char* kTitleWarning = "警告";
inline constexpr const char* kTitleConfirm = "确认";

} // namespace desk
