// The point book (first outline; the commands follow).
#include "pointbook/point_book.h"

namespace pointbook {

PointBook::PointBook(Prompts prompts, std::filesystem::path program_folder)
    : prompts_(std::move(prompts)), program_folder_(std::move(program_folder)), job_name_("Job1") {
    panels_[1] = "总数:";
    panels_[2] = "当前行:";
}

void PointBook::SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
}
void PointBook::AppendLine(std::string line) {
    lines_.push_back(std::move(line));
}
void PointBook::ClearLines() {
    lines_.clear();
}
void PointBook::SetModified(bool modified) {
    modified_ = modified;
}
void PointBook::SetCell(int row, int column, std::string text) {
    table_.SetCell(row, column, std::move(text));
}
void PointBook::LoadGridFromLines() {}
void PointBook::SaveGridToLines() {}
void PointBook::ClearGrid() {
    table_.Clear();
}
void PointBook::ShowTextView() {
    view_ = View::Text;
}
void PointBook::ShowGridView() {
    view_ = View::Grid;
}
void PointBook::KeyDown(GridKey) {}
bool PointBook::SelectCell(int row, int column) {
    current_row_ = row;
    current_column_ = column;
    return true;
}
void PointBook::GoToFirstCell() {}
void PointBook::AppIdle() {}
void PointBook::MarkCountStale() {
    count_.stale = true;
}
void PointBook::SetIsNewJob(bool is_new) {
    is_new_job_ = is_new;
}
std::string PointBook::Title() const {
    return job_name_;
}
void PointBook::SetTitleSuffix(TitleSuffix suffix) {
    suffix_ = suffix;
}
const std::string& PointBook::PanelText(int panel) const {
    return panels_[panel];
}
void PointBook::SetCountText(CountLabel, long long) {}
void PointBook::ShowHint(std::string) {}
std::optional<FileAnswer> PointBook::ChooseFile(const FileRequest&) {
    return std::nullopt;
}
const FileAnswer& PointBook::LastChoice(FileDialog dialog) const {
    return dialog == FileDialog::Open ? last_open_ : last_save_;
}
CommandResult PointBook::QuerySaveChanges() {
    return {};
}
CommandResult PointBook::New() {
    return {};
}
CommandResult PointBook::Open() {
    return {};
}
CommandResult PointBook::OpenFile(const std::filesystem::path&) {
    return {};
}
CommandResult PointBook::Save() {
    return {};
}
CommandResult PointBook::SaveAs() {
    return {};
}
CommandResult PointBook::OpenFromCommandLine(const std::vector<std::filesystem::path>&) {
    return {};
}
CommandResult PointBook::BeginReceive() {
    return {};
}
void PointBook::ShowReceivedRecords() {}
bool PointBook::BeginSend() {
    return false;
}
int PointBook::Find(std::string_view) {
    return 0;
}
int PointBook::FindPointName(std::string_view) {
    return 0;
}
void PointBook::Sort() {}
bool PointBook::Delete() {
    return false;
}
void PointBook::ClearCurrentRow() {}
void PointBook::Clear() {}

} // namespace pointbook
