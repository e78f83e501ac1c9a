// Tallying what the readers changed.
#include "pointbook/read_notices.h"

namespace pointbook {

void NoticeTally::Add(NoticeKind kind, std::size_t line, std::size_t count) {
    if (count == 0)
        return;
    Entry& entry = entries_[static_cast<std::size_t>(kind)];
    if (entry.count == 0 || line < entry.first_line)
        entry.first_line = line;
    entry.count += count;
}

void NoticeTally::AddLine(const LineNotes& notes, std::size_t line) {
    if (notes.out_of_range)
        Add(NoticeKind::nkOutOfRange, line);
    if (notes.field_cut)
        Add(NoticeKind::nkFieldCut, line);
}

void NoticeTally::Merge(const NoticeTally& later) {
    for (std::size_t kind = 0; kind < kNoticeKinds; ++kind)
        Add(static_cast<NoticeKind>(kind), later.entries_[kind].first_line,
            later.entries_[kind].count);
}

bool NoticeTally::Any() const {
    for (std::size_t kind = 0; kind < kNoticeKinds; ++kind)
        if (entries_[kind].count > 0 && static_cast<NoticeKind>(kind) != NoticeKind::nkComputed)
            return true;
    return false;
}

} // namespace pointbook
