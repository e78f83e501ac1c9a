// The window's two file dialog objects as the commands use them: each remembers its last chosen
// file and filter entry between uses (Open and import share one, Save As and export the other),
// and starts in the current job's folder, else in the folder it was last used in, else in the
// program's folder.
#pragma once

#include "desk/prompts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

// What a command sets up in a file dialog; the dialog object adds its memory.
struct FileRequest {
    FileDialog dialog = FileDialog::fdOpen;
    std::string title;
    std::vector<FileFilter> filters;
    std::string default_extension;
    std::optional<std::filesystem::path> proposed_name; // none: the dialog keeps its last
};

// The save dialog's extension rule. A name typed without an extension gets the one the selected
// filter entry's pattern names (`filter_position` is 1-based; "*.DXF" gives "DXF", as the pattern
// spells it), else, for an entry that names none ("*.*", "*.gsi *.GSI"), the prompt's default
// extension. UTF-8 without the dot; empty: the name stays as typed.
std::string SaveExtension(const FilePrompt& prompt, int filter_position);
// The one extension a filter's pattern names ("*.DXF" gives "DXF"); empty for a pattern with
// wildcards, several entries or no "*." at its start.
std::string FilterExtension(std::string_view pattern);
// A default extension without its "*." or "." ("*.JPT", ".JPT" and "JPT" give "JPT").
std::string DefaultExtension(std::string_view extension);

class FileDialogs {
public:
    // Both dialogs start in `program_folder`.
    explicit FileDialogs(std::filesystem::path program_folder)
        : program_folder_(std::move(program_folder)) {}

    // Shows the dialog object's prompt with its last filter index and file name, the start
    // folder and the overwrite question for the save dialog; remembers the answer.
    std::optional<FileAnswer> ChooseFile(const Prompts& prompts, const FileRequest& request);
    const FileAnswer& LastChoice(FileDialog dialog) const;
    const std::filesystem::path& ProgramFolder() const { return program_folder_; }
    // The folder of the job's file; empty for a job without one (after New).
    void SetJobFolder(std::filesystem::path folder) { job_folder_ = std::move(folder); }

private:
    FileAnswer& Memory(FileDialog dialog);
    std::filesystem::path& LastFolder(FileDialog dialog);

    std::filesystem::path program_folder_;
    std::filesystem::path job_folder_;
    FileAnswer last_open_;
    FileAnswer last_save_;
    std::filesystem::path last_open_folder_; // where each dialog last chose a file
    std::filesystem::path last_save_folder_;
};

} // namespace desk
