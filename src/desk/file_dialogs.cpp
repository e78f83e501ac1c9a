// The file dialogs' memory of their last answers.
#include "desk/file_dialogs.h"

#include "common/text.h"

namespace desk {

FileAnswer& FileDialogs::Memory(FileDialog dialog) {
    return dialog == FileDialog::fdOpen ? last_open_ : last_save_;
}

std::filesystem::path& FileDialogs::LastFolder(FileDialog dialog) {
    return dialog == FileDialog::fdOpen ? last_open_folder_ : last_save_folder_;
}

std::optional<FileAnswer> FileDialogs::ChooseFile(const Prompts& prompts,
                                                  const FileRequest& request) {
    FileAnswer& memory = Memory(request.dialog);
    if (request.proposed_name)
        memory.path = *request.proposed_name; // the dialog's name box keeps it, even on Cancel
    FilePrompt prompt;
    prompt.dialog = request.dialog;
    prompt.title = request.title;
    prompt.filters = request.filters;
    prompt.default_extension = request.default_extension;
    // The job's folder first, then the folder this dialog last chose in; the remembered name
    // stays in the name box either way.
    std::filesystem::path start = job_folder_;
    if (start.empty())
        start = LastFolder(request.dialog);
    if (start.empty())
        start = program_folder_;
    prompt.initial_folder = start;
    prompt.proposed_name = request.proposed_name;
    if (!memory.path.empty())
        prompt.last_file = start / memory.path.filename();
    prompt.filter_index = memory.filter_index;
    prompt.ask_overwrite = request.dialog == FileDialog::fdSave;
    std::optional<FileAnswer> answer = prompts.ChooseFile(prompt);
    if (answer) {
        Memory(request.dialog) = *answer;
        LastFolder(request.dialog) = answer->path.parent_path();
    }
    return answer;
}

const FileAnswer& FileDialogs::LastChoice(FileDialog dialog) const {
    return dialog == FileDialog::fdOpen ? last_open_ : last_save_;
}

std::string FilterExtension(std::string_view pattern) {
    pattern = common::Trim(pattern);
    if (!pattern.starts_with("*."))
        return {};
    const std::string_view extension = pattern.substr(2);
    if (extension.find_first_of("*?[];. ") != std::string_view::npos)
        return {};
    return std::string(extension);
}

std::string DefaultExtension(std::string_view extension) {
    if (extension.starts_with("*."))
        extension.remove_prefix(2);
    else if (extension.starts_with('.'))
        extension.remove_prefix(1);
    return std::string(extension);
}

std::string SaveExtension(const FilePrompt& prompt, int filter_position) {
    std::string extension;
    if (filter_position >= 1 && filter_position <= static_cast<int>(prompt.filters.size()))
        extension =
            FilterExtension(prompt.filters[static_cast<std::size_t>(filter_position - 1)].pattern);
    if (extension.empty())
        extension = DefaultExtension(prompt.default_extension);
    return extension;
}

} // namespace desk
