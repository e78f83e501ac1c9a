// Recording, undoing and redoing the point table's changes.
#include "desk/undo_commands.h"

#include <algorithm>

namespace desk {
namespace {

// Rows past the last one that holds anything are all empty: they are no part of a difference.
std::size_t UsedLength(const std::vector<pointbook::PointRow>& rows) {
    std::size_t length = rows.size();
    while (length > 0 && rows[length - 1] == pointbook::PointRow{})
        --length;
    return length;
}

// The lines a side of a step keeps itself (its stretch of the lines hunk): a row may refer to
// one of these, never to a line outside, which a later rewrite of the lines may have changed.
struct KeptLines {
    const std::vector<std::string>* lines = nullptr;
    std::size_t first = 0;
    std::size_t count = 0;
    const std::string* At(std::size_t index) const {
        if (!lines || index < first || index >= first + count || index >= lines->size())
            return nullptr;
        return &(*lines)[index];
    }
};

// A row is packed as one item: "L" when it is what loading the kept line of the same index
// gives (most rows of a Clear or an import), else "R" and its five cells packed.
std::string PackRow(const pointbook::PointRow& row, std::size_t index, const KeptLines& kept) {
    if (const std::string* line = kept.At(index); line && pointbook::LoadRowFromLine(*line) == row)
        return "L";
    return "R" + PackItems(std::vector<std::string>(row.cells.begin(), row.cells.end()));
}

pointbook::PointRow UnpackRow(const std::string& item, std::size_t index, const KeptLines& kept) {
    if (item == "L") {
        const std::string* line = kept.At(index);
        return line ? pointbook::LoadRowFromLine(*line) : pointbook::PointRow{};
    }
    pointbook::PointRow row;
    std::vector<std::string> cells = UnpackItems(item.substr(1));
    for (std::size_t i = 0; i < cells.size() && i < row.cells.size(); ++i)
        row.cells[i] = std::move(cells[i]);
    return row;
}

std::string PackRows(const pointbook::PointRow* first, std::size_t first_index, std::size_t count,
                     const KeptLines& kept) {
    std::vector<std::string> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(PackRow(first[i], first_index + i, kept));
    return PackItems(items);
}

std::vector<pointbook::PointRow> UnpackRows(const std::string& packed, std::size_t first_index,
                                            const KeptLines& kept) {
    std::vector<std::string> items = UnpackItems(packed);
    std::vector<pointbook::PointRow> rows;
    rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        rows.push_back(UnpackRow(items[i], first_index + i, kept));
    return rows;
}

// The one stretch where `before` and `after` differ, with the common start and end left out.
template <typename Item, typename Pack>
Hunk DiffSequences(const std::vector<Item>& before, std::size_t before_length,
                   const std::vector<Item>& after, std::size_t after_length, Pack pack) {
    const std::size_t shorter = std::min(before_length, after_length);
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           before[before_length - 1 - suffix] == after[after_length - 1 - suffix])
        ++suffix;
    Hunk hunk;
    hunk.first = prefix;
    hunk.before_count = before_length - suffix - prefix;
    hunk.after_count = after_length - suffix - prefix;
    hunk.before = pack(before.data() + prefix, prefix, hunk.before_count, true);
    hunk.after = pack(after.data() + prefix, prefix, hunk.after_count, false);
    return hunk;
}

std::string PackLines(const std::string* first, std::size_t, std::size_t count, bool) {
    return PackItems(std::vector<std::string>(first, first + count));
}

StepSide SideOf(const PointBook& book) {
    return {book.table.RowCount(), book.shown.PanelText(1), book.job.is_new,
            book.table.CurrentRow(), book.table.CurrentColumn()};
}

void ShowSide(PointBook& book, const StepSide& side) {
    book.shown.SetPanelText(1, side.count_text);
    book.job.is_new = side.is_new_job;
    book.table.MarkCountStale();
    book.table.PlaceCursor(side.row, side.column);
}

// Puts one side of `step` in place of the other: `to_before` undoes it, otherwise redoes it.
// The lines come first: the rows that loading a line gives are kept as a reference to it.
void ApplyStep(PointBook& book, const EditStep& step, bool to_before) {
    const Hunk& rows = step.rows;
    const Hunk& lines = step.lines;
    const StepSide& side = to_before ? step.before : step.after;
    std::vector<std::string> restored_lines = book.table.Lines();
    const auto at = restored_lines.begin() + static_cast<std::ptrdiff_t>(lines.first);
    restored_lines.erase(
        at, at + static_cast<std::ptrdiff_t>(to_before ? lines.after_count : lines.before_count));
    std::vector<std::string> inserted = UnpackItems(to_before ? lines.before : lines.after);
    const std::size_t inserted_count = inserted.size();
    restored_lines.insert(restored_lines.begin() + static_cast<std::ptrdiff_t>(lines.first),
                          std::make_move_iterator(inserted.begin()),
                          std::make_move_iterator(inserted.end()));
    std::vector<pointbook::PointRow> restored_rows =
        UnpackRows(to_before ? rows.before : rows.after, rows.first,
                   {&restored_lines, lines.first, inserted_count});
    const std::size_t line_count = book.table.Lines().size();
    book.table.SpliceContent(rows.first, to_before ? rows.after_count : rows.before_count,
                             std::move(restored_rows), side.row_count, 0, line_count,
                             std::move(restored_lines));
    ShowSide(book, side);
    book.table.SetModified(!book.history.AtSaved());
    book.shown.NotifyState();
}

} // namespace

void ConnectEditHistory(PointBook& book) {
    book.table.SetCellEditNotice([&book](CellEdit edit) {
        EditStep step;
        step.kind = EditKind::ekCellEdit;
        pointbook::PointRow row = *book.table.Table().Row(edit.row);
        step.rows.first = static_cast<std::size_t>(edit.row - 1);
        step.rows.before_count = step.rows.after_count = 1;
        step.rows.after = PackRows(&row, step.rows.first, 1, {});
        row.cells[static_cast<std::size_t>(edit.column)] = std::move(edit.before);
        step.rows.before = PackRows(&row, step.rows.first, 1, {});
        step.before = step.after = SideOf(book);
        step.before.row = step.after.row = edit.row;
        step.before.column = step.after.column = edit.column;
        PushStep(book, std::move(step));
    });
}

BookBefore TakeBefore(const PointBook& book) {
    return {book.table.Table().Rows(), book.table.Lines(), SideOf(book)};
}

EditStep MakeStep(EditKind kind, const BookBefore& before, const PointBook& book) {
    const std::vector<pointbook::PointRow>& rows = book.table.Table().Rows();
    const std::vector<std::string>& lines = book.table.Lines();
    EditStep step;
    step.kind = kind;
    // The lines first: a row that loading a kept line gives is kept as a reference to it.
    step.lines = DiffSequences(before.lines, before.lines.size(), lines, lines.size(), PackLines);
    const KeptLines kept_before{&before.lines, step.lines.first, step.lines.before_count};
    const KeptLines kept_after{&lines, step.lines.first, step.lines.after_count};
    const auto pack_rows = [&](const pointbook::PointRow* first, std::size_t index,
                               std::size_t count, bool before_side) {
        return PackRows(first, index, count, before_side ? kept_before : kept_after);
    };
    step.rows =
        DiffSequences(before.rows, UsedLength(before.rows), rows, UsedLength(rows), pack_rows);
    step.before = before.side;
    step.after = SideOf(book);
    return step;
}

void PushStep(PointBook& book, EditStep step) {
    book.history.Push(std::move(step));
    book.shown.NotifyState();
}

bool Undo(PointBook& book) {
    book.table.FinishPendingEdit();
    const EditStep* step = book.history.TakeUndo();
    if (!step)
        return false;
    ApplyStep(book, *step, true);
    return true;
}

bool Redo(PointBook& book) {
    book.table.FinishPendingEdit();
    const EditStep* step = book.history.TakeRedo();
    if (!step)
        return false;
    ApplyStep(book, *step, false);
    return true;
}

bool CanUndo(const PointBook& book) {
    return book.table.HasPendingEdit() || book.history.CanUndo();
}

std::string UndoText(const PointBook& book) {
    if (book.table.HasPendingEdit())
        return std::string("撤销") + EditName(EditKind::ekCellEdit);
    const std::optional<EditKind> kind = book.history.UndoKind();
    return std::string("撤销") + (kind ? EditName(*kind) : "");
}

std::string RedoText(const PointBook& book) {
    const std::optional<EditKind> kind = book.history.RedoKind();
    return std::string("重做") + (kind ? EditName(*kind) : "");
}

void StartFreshHistory(PointBook& book) {
    book.history.Reset(book.table.Modified());
    book.shown.NotifyState();
}

void MarkHistorySaved(PointBook& book) {
    book.table.FinishPendingEdit();
    book.history.MarkSaved();
}

} // namespace desk
