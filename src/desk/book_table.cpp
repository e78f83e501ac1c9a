// The lines and the point table: load, rewrite, clear, the cell-leave check and the count.
#include "desk/book_table.h"

#include "pointbook/cell_rules.h"

#include <algorithm>

namespace desk {
namespace {

constexpr const char* kLoadingText = "正在装入记录数据...";
constexpr const char* kProcessingText = "正在处理记录数据...";

constexpr std::size_t kLoadProgressAbove = 1000; // lines
constexpr std::size_t kLoadCursorStep = 100;     // rows between cursor moves of a long load
constexpr std::size_t kSaveProgressAt = 1000;    // lines
constexpr std::size_t kGrowRowsFrom = 3000;      // lines

} // namespace

BookTable::BookTable(ShownState& shown, const Prompts& prompts)
    : shown_(shown), prompts_(prompts) {}

template <typename Operation> void BookTable::RunOperation(Operation operation) {
    if (Busy())
        return;
    ++long_loops_;
    struct Leave {
        int& loops;
        ~Leave() { --loops; }
    } leave{long_loops_};
    operation();
}

// ---- Notices ----

void BookTable::AddListener(int id, PointBookListener listener) {
    listeners_.emplace_back(id, std::move(listener));
}

void BookTable::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& listener) { return listener.first == id; });
}

template <typename Notice, typename... Arguments>
void BookTable::Notify(Notice PointBookListener::*notice, Arguments... arguments) const {
    // By index: a listener may add another while it hears the notice.
    for (std::size_t k = 0; k < listeners_.size(); ++k) {
        if (const Notice& call = listeners_[k].second.*notice)
            call(arguments...);
    }
}

void BookTable::NotifyRows(int first_row, int last_row) {
    if (first_row <= last_row)
        Notify(&PointBookListener::RowsChanged, first_row, last_row);
}
void BookTable::NotifyLines() {
    Notify(&PointBookListener::LinesChanged);
}
void BookTable::NotifyCursor() {
    Notify(&PointBookListener::CursorChanged);
}
void BookTable::RunProgressHook() {
    if (progress_)
        progress_();
}

// ---- Lines ----

void BookTable::SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    NotifyLines();
}

void BookTable::AppendLine(std::string line) {
    lines_.push_back(std::move(line));
    NotifyLines();
}

void BookTable::ClearLines() {
    lines_.clear();
    NotifyLines();
}

void BookTable::SetModified(bool modified) {
    if (modified_ == modified)
        return;
    modified_ = modified;
    shown_.NotifyState();
}

// ---- Table ----

void BookTable::SetCell(int row, int column, std::string text) {
    if (!table_.Row(row) || column < 0 || column >= pointbook::kColumnCount)
        return;
    if (pending_ && (pending_->row != row || pending_->column != column))
        FinishPendingEdit();
    const bool starts_edit = !pending_;
    if (starts_edit)
        pending_ = CellEdit{row, column, table_.Cell(row, column), {}};
    table_.SetCell(row, column, std::move(text));
    NotifyRows(row, row);
    if (starts_edit)
        shown_.NotifyState(); // there is something to undo now
}

void BookTable::SetRowCount(int count) {
    const int old_count = table_.RowCount();
    if (count == old_count)
        return;
    Notify(&PointBookListener::RowCountChanging, old_count, count);
    table_.SetRowCount(count);
    const bool cursor_moved = current_row_ >= table_.RowCount();
    if (cursor_moved)
        current_row_ = table_.RowCount() - 1;
    Notify(&PointBookListener::RowCountChanged, old_count, table_.RowCount());
    if (cursor_moved) {
        shown_.SetCurrentRowText(current_row_);
        NotifyCursor();
    }
}

void BookTable::LoadGridFromLines() {
    RunOperation([&] {
        pending_.reset();
        const std::size_t line_count = lines_.size();
        if (line_count >= kGrowRowsFrom && table_.RowCount() != static_cast<int>(line_count) + 1)
            SetRowCount(static_cast<int>(line_count) + 1);
        const bool show_progress = line_count > kLoadProgressAbove;
        if (show_progress)
            shown_.SetPanelText(0, kLoadingText);
        int first_unnotified = 1;
        int row = 1;
        // Indices only: the progress hook may run commands that change the lines or the table.
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            row = static_cast<int>(i) + 1;
            pointbook::PointRow* cells = table_.MutableRow(row);
            if (!cells)
                break;
            *cells = pointbook::LoadRowFromLine(lines_[i]);
            if (show_progress && i % kLoadCursorStep == 0) {
                NotifyRows(first_unnotified, row);
                first_unnotified = row + 1;
                SetCurrentRow(row);
                RunProgressHook();
            }
        }
        NotifyRows(first_unnotified, std::min(row, table_.RowCount() - 1));
        if (show_progress)
            shown_.SetPanelText(0, "");
    });
}

void BookTable::SaveGridToLines() {
    RunOperation([&] {
        lines_.clear();
        for (int r = 1; r <= pointbook::kRecordCapacity; ++r) {
            const pointbook::PointRow* row = table_.Row(r);
            if (row) {
                if (std::optional<std::string> line = pointbook::MakeRecordRowLine(*row))
                    lines_.push_back(std::move(*line));
            }
            if (lines_.size() == kSaveProgressAt) {
                shown_.SetPanelText(0, kProcessingText);
                RunProgressHook();
            }
        }
        shown_.SetPanelText(0, "");
        NotifyLines();
    });
}

void BookTable::ClearGrid() {
    RunOperation([&] {
        pending_.reset();
        table_.Clear();
        NotifyRows(1, table_.RowCount() - 1);
    });
}

void BookTable::ClearCurrentRow() {
    RunOperation([&] {
        pending_.reset();
        if (pointbook::PointRow* row = table_.MutableRow(current_row_)) {
            for (auto& cell : row->cells)
                cell.clear();
            NotifyRows(current_row_, current_row_);
        }
    });
}

// ---- Views ----

void BookTable::ShowTextView() {
    ClearGrid();
    shown_.SetView(View::vwText);
}

void BookTable::ShowGridView() {
    shown_.SetView(View::vwGrid);
}

// ---- Editing rules ----

void BookTable::KeyDown(GridKey key) {
    SetModified(true);
    count_.stale = true;
    if (key != GridKey::gkEnter)
        return;
    if (current_column_ == static_cast<int>(pointbook::Column::coCode)) {
        SetCurrentColumn(static_cast<int>(pointbook::Column::coName));
        if (current_row_ < table_.RowCount() - 1)
            SetCurrentRow(current_row_ + 1);
        return;
    }
    SetCurrentColumn(current_column_ + 1);
}

bool BookTable::SelectCell(int row, int column) {
    row = std::clamp(row, 1, table_.RowCount() - 1);
    column = std::clamp(column, 0, pointbook::kColumnCount - 1);
    if (row == current_row_ && column == current_column_)
        return true;
    pointbook::CellCheck check =
        pointbook::CheckCellLeave(current_column_, table_.Cell(current_row_, current_column_));
    if (check.verdict == pointbook::CellVerdict::cvRefuse) {
        prompts_.ShowMessage({pointbook::kRangeMessage, kTitleInformation,
                              MessageIcon::miInformation, MessageButtons::mbOk});
        return false;
    }
    if (check.verdict == pointbook::CellVerdict::cvReplace &&
        check.text != table_.Cell(current_row_, current_column_)) {
        table_.SetCell(current_row_, current_column_, std::move(check.text));
        NotifyRows(current_row_, current_row_);
    }
    FinishPendingEdit();
    current_row_ = row;
    current_column_ = column;
    shown_.SetCurrentRowText(current_row_);
    NotifyCursor();
    return true;
}

void BookTable::GoToFirstCell() {
    SetCurrentRow(1);
    SetCurrentColumn(0);
}

void BookTable::FinishPendingEdit() {
    if (!pending_)
        return;
    CellEdit edit = std::move(*pending_);
    pending_.reset();
    edit.after = table_.Cell(edit.row, edit.column);
    if (edit.after != edit.before && cell_edit_notice_)
        cell_edit_notice_(std::move(edit));
}

bool BookTable::HasPendingEdit() const {
    return pending_ && table_.Cell(pending_->row, pending_->column) != pending_->before;
}

void BookTable::SpliceContent(std::size_t first_row, std::size_t removed_rows,
                              std::vector<pointbook::PointRow> rows, int row_count,
                              std::size_t first_line, std::size_t removed_lines,
                              std::vector<std::string> lines) {
    pending_.reset();
    const int old_count = table_.RowCount();
    if (row_count != old_count)
        Notify(&PointBookListener::RowCountChanging, old_count, row_count);
    const std::size_t inserted_rows = rows.size();
    table_.SpliceRows(first_row, removed_rows, std::move(rows), row_count);
    if (row_count != old_count)
        Notify(&PointBookListener::RowCountChanged, old_count, table_.RowCount());
    const std::size_t changed_end =
        first_row + (inserted_rows == removed_rows ? inserted_rows : table_.Rows().size());
    NotifyRows(static_cast<int>(first_row) + 1,
               std::min(static_cast<int>(changed_end), table_.RowCount() - 1));
    first_line = std::min(first_line, lines_.size());
    removed_lines = std::min(removed_lines, lines_.size() - first_line);
    const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first_line);
    lines_.erase(at, at + static_cast<std::ptrdiff_t>(removed_lines));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first_line),
                  std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    NotifyLines();
}

void BookTable::PlaceCursor(int row, int column) {
    current_row_ = std::clamp(row, 1, table_.RowCount() - 1);
    current_column_ = std::clamp(column, 0, pointbook::kColumnCount - 1);
    shown_.SetCurrentRowText(current_row_);
    NotifyCursor();
}

void BookTable::RefreshCountWhenIdle() {
    if (!count_.stale || current_row_ == count_.last_counted_row)
        return;
    count_.last_counted_row = current_row_;
    shown_.SetCountText(CountLabel::clTotal, table_.CountRecordRows());
    count_.stale = false;
}

} // namespace desk
