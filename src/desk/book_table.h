// The point book's content: the text view's lines with the job's modified flag, the point table
// (grid numbering: row 0 is the header) with its cursor and record count, the two operations
// that copy one form into the other, the editing rules, and the switch between the two views.
#pragma once

#include "desk/prompts.h"
#include "desk/shown_state.h"
#include "pointbook/point_table.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desk {

// Change notices for the window's models. Any member may be empty. Notices come after the
// change, except RowCountChanging, which comes just before the row count changes (so a table
// model can call beginInsertRows/beginRemoveRows) and is always followed by RowCountChanged.
struct PointBookListener {
    std::function<void(int first_row, int last_row)> RowsChanged; // grid rows, inclusive
    std::function<void(int old_count, int new_count)> RowCountChanging;
    std::function<void(int old_count, int new_count)> RowCountChanged; // header row included
    std::function<void()> LinesChanged; // a rewrite of the grid notifies once, at its end
    std::function<void()> CursorChanged;
    // Title, status panels, view, enabled commands or the modified flag changed.
    std::function<void()> StateChanged;
};

// Lets the window repaint and handle input in the middle of a long loop (the message loop's turn).
// The table keeps no iterator or reference across the call. While a loop runs (Busy()), the
// table's load, rewrite and clears do nothing, and the commands are refused (see command_gate.h),
// so a Save clicked during a load cannot write a half-loaded grid over the file.
using ProgressHook = std::function<void()>;

// Keys the grid's key rule tells apart.
enum class GridKey { gkEnter, gkOther };

// The job's record-count refresh values.
struct CountState {
    bool stale = true;        // CountStale
    int last_counted_row = 1; // LastCountedRow
};

// A cell edit once its cell is left: the cell and its text before and after.
struct CellEdit {
    int row = 1;
    int column = 0;
    std::string before;
    std::string after;
};

class BookTable {
public:
    // An empty grid of 3001 rows, cursor on row 1 column 0, no lines, not modified. Status
    // texts go to `shown`, the range message through `prompts`; both outlive the table.
    BookTable(ShownState& shown, const Prompts& prompts);

    // Every listener hears every notice, in the order they were added; `id` removes it again.
    void AddListener(int id, PointBookListener listener);
    void RemoveListener(int id);
    void SetProgressHook(ProgressHook hook) { progress_ = std::move(hook); }
    // True while LoadGridFromLines or SaveGridToLines runs, i.e. inside the progress hook.
    bool Busy() const { return long_loops_ > 0; }

    // ---- Lines (the text view's line list; content bytes) ----
    const std::vector<std::string>& Lines() const { return lines_; }
    void SetLines(std::vector<std::string> lines);
    void AppendLine(std::string line);
    void ClearLines();
    // The job's modified state. Changing lines does not touch it; commands set it explicitly.
    bool Modified() const { return modified_; }
    void SetModified(bool modified);

    // ---- Point table ----
    const pointbook::PointTable& Table() const { return table_; }
    int RowCount() const { return table_.RowCount(); }
    // Row 0 and cells outside the table read as empty; the header texts are kColumns.
    const std::string& Cell(int row, int column) const { return table_.Cell(row, column); }
    // The cell editor's text (content bytes) written into a cell; no flag changes.
    void SetCell(int row, int column, std::string text);
    int CurrentRow() const { return current_row_; }
    int CurrentColumn() const { return current_column_; }

    // ---- Copying one form into the other ----
    // Writes line i's fields into row i + 1 (name, N, E, Z, code), in place. With 3000 or more
    // lines the row count becomes lines + 1 first. Above 1000 lines panel 0 shows
    // "正在装入记录数据..." meanwhile, the cursor moves to row i + 1 at every i divisible by
    // 100 (an ordinary checked move) and the progress hook runs; panel 0 is emptied after.
    void LoadGridFromLines();
    // Replaces the lines by point lines of the record rows among rows 1..15999: cells as they
    // stand, an empty Z as "0.000", N/E/Z cut to 11 characters, name/code to 8 bytes. While
    // exactly 1000 lines exist, after each row panel 0 shows "正在处理记录数据..." and the
    // progress hook runs; panel 0 is emptied at the end.
    void SaveGridToLines();
    // Empties every cell of rows 1 to the last; the row count stays.
    void ClearGrid();
    // Empties the five cells of the current row.
    void ClearCurrentRow();

    // ---- The two views ----
    // ClearGrid, then the text view: coordinate-only commands disabled, one simple panel.
    void ShowTextView();
    // The grid view with the commands enabled and three panels; does not fill the grid.
    void ShowGridView();

    // ---- Editing rules ----
    // Every key pressed in the grid or its editor: sets the modified flag and CountStale. Enter
    // in column 4 moves to column 0 and, unless on the last row, one row down; Enter in another
    // column moves one column right. Other keys are the view's own.
    void KeyDown(GridKey key);
    // A move of the cursor (keyboard, mouse or program) to (row, column): runs the cell-leave
    // check (pointbook::CheckCellLeave) on the cell being left. Refused (out of range): shows the
    // range message, the cursor and the cell stay, answers false. Otherwise applies the check's
    // change, moves, sets panel 2 to "当前行:" + row and answers true. A move to the current
    // cell does nothing and answers true. Row and column are clamped into the table's data rows.
    bool SelectCell(int row, int column);
    bool SetCurrentRow(int row) { return SelectCell(row, current_column_); }
    bool SetCurrentColumn(int column) { return SelectCell(current_row_, column); }
    // Row 1, then column 0: the two moves the commands make.
    void GoToFirstCell();
    // The idle refresh: when CountStale is set and the current row differs from LastCountedRow,
    // counts the record rows of rows 1..15999 into panel 1 ("总数:" + count).
    void RefreshCountWhenIdle();
    const CountState& Count() const { return count_; }
    void MarkCountStale() { count_.stale = true; }

    // ---- Edits and their undoing ----
    // Told of every cell edit when its cell is left (or the edit is finished early), when the
    // text differs from what the cell held before the first keystroke.
    void SetCellEditNotice(std::function<void(CellEdit)> notice) {
        cell_edit_notice_ = std::move(notice);
    }
    // Reports the edit being typed now, as if its cell were left (before a change of the whole
    // table, a save or an undo, so the history keeps the order things happened in).
    void FinishPendingEdit();
    // True while an edit is being typed that changed its cell.
    bool HasPendingEdit() const;
    // Replaces data rows [first_row, first_row + removed_rows) by `rows` and sets the row count,
    // then lines [first_line, first_line + removed_lines) by `lines`, with their notices. No
    // check runs and no flag changes; an edit being typed is forgotten.
    void SpliceContent(std::size_t first_row, std::size_t removed_rows,
                       std::vector<pointbook::PointRow> rows, int row_count, std::size_t first_line,
                       std::size_t removed_lines, std::vector<std::string> lines);
    // Puts the cursor on (row, column) without the cell-leave check: the cell it leaves was just
    // put back as it was.
    void PlaceCursor(int row, int column);

private:
    // Runs a table operation unless another one's loop is running (the operation is then
    // refused), marking the table busy meanwhile.
    template <typename Operation> void RunOperation(Operation operation);
    void NotifyRows(int first_row, int last_row);
    void NotifyLines();
    void NotifyCursor();
    void RunProgressHook();
    void SetRowCount(int count);

    ShownState& shown_;
    std::function<void(CellEdit)> cell_edit_notice_;
    std::optional<CellEdit> pending_; // the edit being typed: its cell and the text before it
    const Prompts& prompts_;
    // Calls `notice` of every listener that has one.
    template <typename Notice, typename... Arguments>
    void Notify(Notice PointBookListener::*notice, Arguments... arguments) const;

    std::vector<std::pair<int, PointBookListener>> listeners_;
    ProgressHook progress_;
    int long_loops_ = 0;

    std::vector<std::string> lines_;
    bool modified_ = false;
    pointbook::PointTable table_;
    int current_row_ = 1;
    int current_column_ = 0;
    CountState count_;
};

} // namespace desk
