// The point book's undo and redo history: a bounded list of steps, each keeping only the stretch
// of table rows and lines that one change replaced, packed into single byte strings, so a
// hundred steps over a full book stay small. It also knows which step the saved file matches.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace desk {

// The changes that can be taken back.
enum class EditKind { ekCellEdit, ekDelete, ekClear, ekSort, ekImport, ekTransform };

// The change's name in the undo and redo items (UTF-8): "输入", "删除", "清空", "整理", "导入",
// and "转换" for a coordinate transformation.
const char* EditName(EditKind kind);

// Where two sequences differ: from index `first`, `before_count` items (packed in `before`)
// were replaced by `after_count` items (packed in `after`); everything else is shared.
struct Hunk {
    std::size_t first = 0;
    std::size_t before_count = 0;
    std::size_t after_count = 0;
    std::string before;
    std::string after;
    bool Empty() const { return before_count == 0 && after_count == 0; }
};

// What a step puts back beside the rows and lines: the row count, panel 1's text, the job's
// new-job flag and the cursor, on either side of the change.
struct StepSide {
    int row_count = 0;
    std::string count_text;
    bool is_new_job = false;
    int row = 1;
    int column = 0;
};

struct EditStep {
    EditKind kind = EditKind::ekCellEdit;
    Hunk rows;  // over the table's data rows (index 0 is grid row 1)
    Hunk lines; // over the text view's lines
    StepSide before;
    StepSide after;
    std::size_t Bytes() const;
};

// Items packed into one byte string (each a length, then its bytes) and back.
std::string PackItems(const std::vector<std::string>& items);
std::vector<std::string> UnpackItems(const std::string& packed);

class EditHistory {
public:
    static constexpr std::size_t kMaxSteps = 100;
    // The most the steps may hold: a run of Clears and imports of full books keeps a whole book
    // a step, and a hundred of them would take some 90 MB.
    static constexpr std::size_t kMaxBytes = 48u << 20;

    // A fresh history; `modified` tells whether the book already differs from its file.
    void Reset(bool modified);
    // The book now matches its file.
    void MarkSaved() { saved_ = position_; }
    // Drops any redo steps, adds `step` and forgets the oldest beyond kMaxSteps or kMaxBytes
    // (the newest step always stays).
    void Push(EditStep step);

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    std::optional<EditKind> UndoKind() const;
    std::optional<EditKind> RedoKind() const;
    // The step to take back (the position moves before it), or nullptr.
    const EditStep* TakeUndo();
    // The step to do again (the position moves after it), or nullptr.
    const EditStep* TakeRedo();
    // True when the book stands where it was last saved (or opened).
    bool AtSaved() const { return saved_ && *saved_ == position_; }

    std::size_t StepCount() const { return steps_.size(); }
    // Bytes the steps hold, for the benchmark's report.
    std::size_t Bytes() const;

private:
    void ForgetOldest();

    std::vector<EditStep> steps_;
    std::size_t position_ = 0;             // steps before it are done
    std::optional<std::size_t> saved_ = 0; // none: the saved state is no longer reachable
};

} // namespace desk
