// Tallying what the readers changed.
#include "pointbook/read_notices.h"

namespace pointbook {

std::optional<int> EastingZone(double easting) {
    constexpr double kZoneWidth = 1e6;
    if (!(easting >= 1e7 && easting < 1e8))
        return std::nullopt;
    const int zone = static_cast<int>(easting / kZoneWidth);
    const double in_zone = easting - zone * kZoneWidth;
    if (zone < 1 || zone > 60 || in_zone < 100000 || in_zone >= 900000)
        return std::nullopt;
    return zone;
}

void NoticeTally::Add(NoticeKind kind, std::size_t line, std::size_t count,
                      std::string_view example) {
    if (count == 0)
        return;
    Entry& entry = entries_[static_cast<std::size_t>(kind)];
    if (entry.count == 0 || line < entry.first_line) {
        entry.first_line = line;
        entry.example = example;
    }
    entry.count += count;
}

void NoticeTally::AddChangedLine(const LineNotes& notes, std::size_t line) {
    if (notes.out_of_range)
        Add(NoticeKind::nkOutOfRange, line);
    if (notes.field_cut)
        Add(NoticeKind::nkFieldCut, line);
    Add(NoticeKind::nkRounded, line, notes.rounded);
    if (!notes.zoned_easting.empty())
        Add(NoticeKind::nkZonedEasting, line, 1, notes.zoned_easting);
}

void NoticeTally::Merge(const NoticeTally& later) {
    for (std::size_t kind = 0; kind < kNoticeKinds; ++kind)
        Add(static_cast<NoticeKind>(kind), later.entries_[kind].first_line,
            later.entries_[kind].count, later.entries_[kind].example);
}

bool NoticeTally::Any() const {
    for (std::size_t kind = 0; kind < kNoticeKinds; ++kind)
        if (entries_[kind].count > 0 && static_cast<NoticeKind>(kind) != NoticeKind::nkComputed &&
            static_cast<NoticeKind>(kind) != NoticeKind::nkTransformed)
            return true;
    return false;
}

} // namespace pointbook
