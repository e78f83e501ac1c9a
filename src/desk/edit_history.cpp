// The undo history's bounds, positions and packing.
#include "desk/edit_history.h"

namespace desk {

const char* EditName(EditKind kind) {
    switch (kind) {
    case EditKind::ekCellEdit:
        return "输入";
    case EditKind::ekDelete:
        return "删除";
    case EditKind::ekClear:
        return "清空";
    case EditKind::ekSort:
        return "整理";
    case EditKind::ekImport:
        return "导入";
    case EditKind::ekTransform:
        return "转换";
    }
    return "";
}

std::size_t EditStep::Bytes() const {
    return sizeof(EditStep) + rows.before.capacity() + rows.after.capacity() +
           lines.before.capacity() + lines.after.capacity() + before.count_text.capacity() +
           after.count_text.capacity();
}

std::string PackItems(const std::vector<std::string>& items) {
    std::size_t size = 0;
    for (const std::string& item : items)
        size += item.size() + 5;
    std::string packed;
    packed.reserve(size);
    for (const std::string& item : items) {
        // The length in 7-bit groups, low first; the high bit says another group follows.
        std::size_t length = item.size();
        do {
            const auto group = static_cast<unsigned char>(length & 0x7F);
            length >>= 7;
            packed.push_back(static_cast<char>(length ? group | 0x80 : group));
        } while (length);
        packed += item;
    }
    packed.shrink_to_fit();
    return packed;
}

std::vector<std::string> UnpackItems(const std::string& packed) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at < packed.size()) {
        std::size_t length = 0;
        int shift = 0;
        unsigned char group = 0;
        do {
            group = static_cast<unsigned char>(packed[at++]);
            length |= static_cast<std::size_t>(group & 0x7F) << shift;
            shift += 7;
        } while ((group & 0x80) && at < packed.size());
        items.push_back(packed.substr(at, length));
        at += length;
    }
    return items;
}

void EditHistory::Reset(bool modified) {
    steps_.clear();
    position_ = 0;
    saved_ = modified ? std::nullopt : std::optional<std::size_t>(0);
}

void EditHistory::Push(EditStep step) {
    steps_.resize(position_);
    if (saved_ && *saved_ > position_)
        saved_.reset();
    steps_.push_back(std::move(step));
    ++position_;
    while (steps_.size() > kMaxSteps || (steps_.size() > 1 && Bytes() > kMaxBytes))
        ForgetOldest();
}

void EditHistory::ForgetOldest() {
    steps_.erase(steps_.begin());
    --position_;
    if (saved_)
        saved_ = *saved_ == 0 ? std::nullopt : std::optional<std::size_t>(*saved_ - 1);
}

std::optional<EditKind> EditHistory::UndoKind() const {
    if (!CanUndo())
        return std::nullopt;
    return steps_[position_ - 1].kind;
}

std::optional<EditKind> EditHistory::RedoKind() const {
    if (!CanRedo())
        return std::nullopt;
    return steps_[position_].kind;
}

const EditStep* EditHistory::TakeUndo() {
    if (!CanUndo())
        return nullptr;
    return &steps_[--position_];
}

const EditStep* EditHistory::TakeRedo() {
    if (!CanRedo())
        return nullptr;
    return &steps_[position_++];
}

std::size_t EditHistory::Bytes() const {
    std::size_t bytes = sizeof(*this) + (steps_.capacity() - steps_.size()) * sizeof(EditStep);
    for (const EditStep& step : steps_)
        bytes += step.Bytes();
    return bytes;
}

} // namespace desk
