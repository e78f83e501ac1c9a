// What a reader changed on its way from a file's line to a point line, and the tally of a
// whole file: per kind how many times and on which line first. The readers keep their results
// as they are; these notes only let a caller say what happened.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pointbook {

enum class NoticeKind {
    nkOutOfRange,  // a coordinate replaced by 0 for lying outside the point line's range
    nkFieldCut,    // a field cut to the width the point line holds (or left out for its length)
    nkLineDropped, // a line read as an empty record, or a record the point table drops
    nkPastLimit,   // records left out past the point book's limit
    // What the readers of other instruments' files pass over or assume:
    nkWithoutCoordinates, // a block or record of measurements only, skipped
    nkMalformed,          // a truncated record or a field that is no number, skipped
    nkUnknownWord,        // a word index no reader knows, ignored within its block
    nkBadUnit,            // a unit no reader knows, its record skipped
    nkUnitsAssumed,       // no length unit declared: coordinates read as metres
    nkRounded,            // a coordinate with more digits than the line holds, rounded
    nkComputed,           // a point computed from its station and observations
    nkUnknownRecord,      // a record (line) of a kind the file's format does not have, skipped
    nkStationConflict,    // a station named as a point read before, at other coordinates
    nkRepeatedWord,       // a word or column given twice for one record: the last one kept
    nkStationUnchecked,   // a station kept whose name may repeat a point no longer remembered
    // What the readers of GIS files and drawings pass over:
    nkOtherGeometry, // a line, polygon or other feature that is no point (or an unused label)
    nkZonedEasting,  // of the coordinates out of range, an easting with its zone number
    nkUnusedColumn,  // a column of headed text that no role reads (its names: the example)
    nkTransformed,   // a point transformed from the file's coordinate system to the job's grid
    nkGridNumbers,   // a point of a file said to be in longitude and latitude, which its
                     // coordinates cannot be: read as grid coordinates
};
inline constexpr std::size_t kNoticeKinds = 20;

// The zone number of an easting written with it, as Gauss-Krüger grids do (40500000.12: zone
// 40, 500000.12 in the zone): eight digits before the point, the first two a zone 1 to 60 and
// the rest 100000 to 900000. Nothing for any other value.
std::optional<int> EastingZone(double easting);

// The changes of one line.
struct LineNotes {
    bool out_of_range = false;
    bool field_cut = false;
    std::size_t rounded = 0;   // coordinates rounded to the width the point line holds
    std::string zoned_easting; // an easting replaced by 0 that carries a zone number, as read

    // Whether reading the line changed anything, as nearly every line's reading does not.
    bool Any() const { return out_of_range || field_cut || rounded > 0 || !zoned_easting.empty(); }
};

class NoticeTally {
public:
    struct Entry {
        std::size_t count = 0;
        std::size_t first_line = 0; // 1-based; of the earliest line added
        std::string example;        // the value of that line, for the kinds that keep one
    };

    void Add(NoticeKind kind, std::size_t line, std::size_t count = 1,
             std::string_view example = {});
    // Adds what reading line `line` changed; inline, as a stream of records adds one a line.
    void AddLine(const LineNotes& notes, std::size_t line) {
        if (notes.Any())
            AddChangedLine(notes, line);
    }
    // Adds a tally of later lines.
    void Merge(const NoticeTally& later);

    const Entry& Of(NoticeKind kind) const { return entries_[static_cast<std::size_t>(kind)]; }
    // Whether reading changed or left out anything (a computed point changes nothing the file
    // holds, and a transformed one was asked for, so they alone do not count).
    bool Any() const;

private:
    void AddChangedLine(const LineNotes& notes, std::size_t line);

    std::array<Entry, kNoticeKinds> entries_{};
};

} // namespace pointbook
