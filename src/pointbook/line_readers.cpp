// The delimited line reader.
#include "pointbook/line_readers.h"

#include "common/byte_scan.h"
#include "common/number.h"
#include "common/text.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "common/byte_lanes.h"

namespace pointbook {
namespace {

std::size_t WidthOf(FieldRole role) {
    return IsCoordinate(role) ? kCoordinateLimit : kNameLimit;
}

// A comma-ended field: where its comma stands (npos when none follows) and whether a blank is
// in it, found in one pass, eight bytes at a time while eight are left.
struct FieldScan {
    std::size_t comma = std::string_view::npos;
    bool blank = false;
};
FieldScan ScanField(std::string_view rest) {
    FieldScan scan;
    const char* const bytes = rest.data();
    const std::size_t size = rest.size();
    std::uint64_t blanks = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = common::LoadWord(bytes + i);
        const std::uint64_t commas = common::BytesEqual(word, ',');
        const std::uint64_t spaces = common::BytesEqual(word, ' ');
        if (commas != 0) {
            // The blanks before the comma are the marks below its own.
            scan.blank = blanks != 0 || (spaces & ((commas & (~commas + 1)) - 1)) != 0;
            scan.comma = i + common::FirstMarked(commas);
            return scan;
        }
        blanks |= spaces;
    }
    scan.blank = blanks != 0;
    for (; i < size; ++i) {
        if (bytes[i] == ',') {
            scan.comma = i;
            return scan;
        }
        scan.blank |= bytes[i] == ' ';
    }
    return scan;
}

// The non-blank characters of a comma-ended field, as many whole characters as fit `width`:
// the field itself when it has no blank and fits, as most fields do, or else a copy in `kept`,
// a buffer of the widest field, so a field costs no allocation.
std::string_view KeptField(std::string_view text, bool blank, std::size_t width,
                           std::array<char, kCoordinateLimit>& kept, LineNotes& notes) {
    if (!blank && text.size() <= width)
        return text;
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t character = common::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
        if (size + character > width) {
            notes.field_cut = true;
            break;
        }
        for (std::size_t b = 0; b < character; ++b)
            kept[size++] = text[i + b];
        i += character;
    }
    return std::string_view(kept.data(), size);
}

// The range of a plain decimal that is all of `text` ([-]digits[.digits], at most the fifteen
// digits ParseNumber reads exactly, as coordinates are written), told by its integer part
// alone; nothing for any other text. With at most fifteen digits, a value past a bound is
// past it by far more than the rounding to a double, so this is the double's answer. An
// integer part shorter than the bound's (as nearly every coordinate's is) is inside it without
// its value being made.
std::optional<bool> PlainDecimalInRange(std::string_view text, CoordinateBounds bounds) {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t i = negative ? 1 : 0;
    const std::size_t whole_start = i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
    }
    const std::size_t whole_end = i;
    std::size_t fraction_start = i;
    if (i < text.size() && text[i] == '.') {
        fraction_start = ++i;
        for (; i < text.size() && is_digit(text[i]); ++i) {
        }
    }
    const std::size_t digits = (whole_end - whole_start) + (i - fraction_start);
    if (i != text.size() || digits == 0 || digits > 15)
        return std::nullopt;
    std::size_t first = whole_start; // the integer part's first digit that is not a zero
    while (first < whole_end && text[first] == '0')
        ++first;
    static_assert(kLowestCoordinate == -1000000 && kHighestCoordinate == 10000000,
                  "the bounds' integer parts have seven digits and eight");
    const std::size_t bound_digits = negative ? 7 : 8;
    if (whole_end - first != bound_digits)
        return whole_end - first < bound_digits;
    std::uint64_t whole = 0;
    for (std::size_t d = first; d < whole_end; ++d)
        whole = whole * 10 + static_cast<unsigned>(text[d] - '0');
    const auto bound =
        static_cast<std::uint64_t>(negative ? -kLowestCoordinate : kHighestCoordinate);
    if (whole != bound)
        return whole < bound;
    bool fraction = false; // a digit other than 0 after the point
    for (std::size_t d = fraction_start; d < i; ++d)
        fraction = fraction || text[d] != '0';
    return bounds == CoordinateBounds::cbIncluded && !fraction;
}

// Keeps the first easting replaced that carries its zone number, for the note to say why.
void NoteZonedEasting(FieldRole role, std::string_view text, LineNotes& notes) {
    const std::string_view value = common::Trim(text);
    if (role == FieldRole::frE && notes.zoned_easting.empty() &&
        EastingZone(common::ParseNumber(value)))
        notes.zoned_easting = value;
}

std::string_view MissingField(FieldRole role) {
    return IsCoordinate(role) ? "0" : "";
}

// A line's five fields, each where its role puts it.
using RoleFields = PointFields;
// The field of `role`, found through a table of the members in the roles' order.
std::string_view& FieldOf(RoleFields& fields, FieldRole role) {
    static constexpr std::string_view PointFields::*kMembers[] = {
        &PointFields::name, &PointFields::code, &PointFields::n, &PointFields::e, &PointFields::z};
    static_assert(static_cast<int>(FieldRole::frName) == 0 &&
                  static_cast<int>(FieldRole::frZ) == 4);
    return fields.*kMembers[static_cast<std::size_t>(role)];
}

// Fields copied out of the line for the field-by-field reading: one buffer of the widest field
// for each position, so a line costs no allocation.
using KeptFields = std::array<std::array<char, kCoordinateLimit>, kFieldCount>;

// The five fields of a line by role, trimmed and within their widths, read field by field:
// blanks inside comma-ended fields dropped, fields cut, coordinates out of range replaced.
void ReadFieldsOneByOne(std::string_view line, const DelimitedLayout& layout, RoleFields& by_role,
                        KeptFields& kept, LineNotes& notes) {
    std::array<std::string_view, kFieldCount> fields;
    std::size_t position = 0;
    std::string_view rest = line;
    bool has_rest = true;
    if (layout.leading_sequence_number) {
        const std::size_t comma = rest.find(',');
        has_rest = comma != std::string_view::npos;
        if (has_rest)
            rest.remove_prefix(comma + 1);
    }
    if (has_rest) {
        for (FieldScan scan;
             position < kFieldCount && (scan = ScanField(rest)).comma != std::string_view::npos;
             ++position) {
            const FieldRole role = layout.roles[position];
            fields[position] = KeptField(rest.substr(0, scan.comma), scan.blank, WidthOf(role),
                                         kept[position], notes);
            if (IsCoordinate(role) &&
                !IsInCoordinateRange(fields[position], CoordinateBounds::cbIncluded)) {
                NoteZonedEasting(role, fields[position], notes);
                fields[position] = "0";
                notes.out_of_range = true;
            }
            rest.remove_prefix(scan.comma + 1);
        }
        if (position < kFieldCount) {
            const FieldRole role = layout.roles[position];
            if (rest.size() <= WidthOf(role)) {
                const bool out_of_range =
                    IsCoordinate(role) && !IsInCoordinateRange(rest, CoordinateBounds::cbExcluded);
                if (out_of_range)
                    NoteZonedEasting(role, rest, notes);
                fields[position] = out_of_range ? std::string_view("0") : rest;
                notes.out_of_range = notes.out_of_range || out_of_range;
                ++position;
            } else if (!common::Trim(rest).empty()) {
                notes.field_cut = true;
            }
        }
    }
    for (; position < kFieldCount; ++position)
        fields[position] = MissingField(layout.roles[position]);
    for (std::size_t p = 0; p < kFieldCount; ++p)
        FieldOf(by_role, layout.roles[p]) = common::Trim(fields[p]);
}

// Bit i of each mask stands for byte i of a line of at most kShortLine bytes.
constexpr std::size_t kShortLine = 64;
struct ShortLineMarks {
    std::uint64_t commas = 0;
    std::uint64_t odd = 0;    // no digit
    std::uint64_t blanks = 0; // 32 or less, what Trim drops
};

#if defined(__SSE2__)

using common::LaneBits;
using common::LanesAtMost;

// The marks of the sixteen bytes at `offset` added to `marks`. A byte seen by two overlapping
// blocks gets the same bits from both.
[[gnu::always_inline]] inline void MarkBlock(const char* bytes, std::size_t offset,
                                             ShortLineMarks& marks) {
    const __m128i block = common::LoadLanes(bytes + offset);
    const __m128i digit = LanesAtMost(_mm_sub_epi8(block, _mm_set1_epi8('0')), 9);
    marks.commas |= LaneBits(common::LanesEqual(block, ',')) << offset;
    marks.odd |= (~LaneBits(digit) & 0xFFFF) << offset;
    marks.blanks |= LaneBits(LanesAtMost(block, ' ')) << offset;
}

// The marks of a line of at most kShortLine bytes, sixteen at a time: the last block overlaps
// the one before, and a line shorter than a block is marked in a copy, its own bits kept.
bool MarkShortLine(std::string_view line, ShortLineMarks& marks) {
    static_assert(kShortLine == 64, "four blocks at the most");
    const char* const bytes = line.data();
    const std::size_t size = line.size();
    if (size > kShortLine)
        return false;
    if (size < 16) {
        char copy[16] = {};
        for (std::size_t i = 0; i < size; ++i)
            copy[i] = bytes[i];
        MarkBlock(copy, 0, marks);
        const std::uint64_t own = (std::uint64_t{1} << size) - 1;
        marks.commas &= own;
        marks.odd &= own;
        marks.blanks &= own;
        return true;
    }
    std::size_t offset = 0;
    for (; offset + 16 <= size; offset += 16)
        MarkBlock(bytes, offset, marks);
    if (offset < size)
        MarkBlock(bytes, size - 16, marks);
    return true;
}

#else

// Without vector compares every line is read field by field.
bool MarkShortLine(std::string_view, ShortLineMarks&) {
    return false;
}

#endif

// Whether the field of `line` at `start`, `size` bytes, is a plain decimal ([-]digits[.digits],
// a digit at least, at most eleven bytes) whose integer part has fewer digits than the bound
// on its side, told by the line's marks of bytes that are no digit: then it lies strictly
// inside both bounds, which is what IsInCoordinateRange answers for it, bounds included or
// not, as it does for nearly every coordinate.
bool IsShortPlainDecimal(std::string_view line, std::size_t start, std::size_t size,
                         std::uint64_t odd) {
    static_assert(kCoordinateLimit < 16, "a field's marks are taken in one mask");
    if (size == 0 || size > kCoordinateLimit)
        return false;
    std::uint64_t marks = (odd >> start) & ((std::uint64_t{1} << size) - 1);
    const bool negative = line[start] == '-';
    marks &= ~static_cast<std::uint64_t>(negative); // the sign's own mark
    std::size_t whole_digits = size - negative;
    if (marks != 0) {
        // One mark more is allowed, the point's, with a digit before or after it.
        const auto point = static_cast<std::size_t>(std::countr_zero(marks));
        if ((marks & (marks - 1)) != 0 || line[start + point] != '.' || size - negative < 2)
            return false;
        whole_digits = point - negative;
    } else if (size == static_cast<std::size_t>(negative)) {
        return false;
    }
    static_assert(kLowestCoordinate == -1000000 && kHighestCoordinate == 10000000,
                  "the bounds' integer parts have seven digits and eight");
    return whole_digits < (negative ? 7u : 8u);
}

// The five fields of a short line without a byte of 32 or less whose fields all fit their
// widths and whose coordinates all lie in range, as views of the line, in one pass over its
// marks: then there is nothing to drop, cut, trim or replace, and ReadFieldsOneByOne would
// give the same views and no note. False for any other line (`by_role` then partly filled).
bool ViewPlainFields(std::string_view line, const DelimitedLayout& layout, RoleFields& by_role) {
    ShortLineMarks marks;
    if (!MarkShortLine(line, marks) || marks.blanks != 0)
        return false;
    std::uint64_t commas = marks.commas;
    std::size_t start = 0;
    if (layout.leading_sequence_number) {
        if (commas == 0)
            return false;
        start = static_cast<std::size_t>(std::countr_zero(commas)) + 1;
        commas &= commas - 1;
    }
    std::size_t position = 0;
    while (position < kFieldCount) {
        const FieldRole role = layout.roles[position++];
        const bool comma_ended = commas != 0;
        const std::size_t end =
            comma_ended ? static_cast<std::size_t>(std::countr_zero(commas)) : line.size();
        const std::size_t size = end - start;
        if (size > WidthOf(role))
            return false;
        const std::string_view field(line.data() + start, size);
        if (IsCoordinate(role) && !IsShortPlainDecimal(line, start, size, marks.odd) &&
            !IsInCoordinateRange(field, comma_ended ? CoordinateBounds::cbIncluded
                                                    : CoordinateBounds::cbExcluded))
            return false;
        FieldOf(by_role, role) = field;
        if (!comma_ended)
            break;
        commas &= commas - 1;
        start = end + 1;
    }
    for (; position < kFieldCount; ++position)
        FieldOf(by_role, layout.roles[position]) = MissingField(layout.roles[position]);
    return true;
}

void ClearNotes(LineNotes& notes) {
    notes.out_of_range = false;
    notes.field_cut = false;
    notes.rounded = 0;
    notes.zoned_easting.clear();
}

// The fields of `line` by role, the short way where it applies and field by field otherwise;
// `kept` holds the copies the views of the second may point into.
void ReadFields(std::string_view line, const DelimitedLayout& layout, RoleFields& by_role,
                KeptFields& kept, LineNotes* notes) {
    if (notes)
        ClearNotes(*notes);
    if (ViewPlainFields(line, layout, by_role))
        return;
    by_role = {}; // what the short way viewed before it gave up
    LineNotes unused;
    ReadFieldsOneByOne(line, layout, by_role, kept, notes ? *notes : unused);
}

} // namespace

bool IsInCoordinateRange(std::string_view text, CoordinateBounds bounds) {
    if (const std::optional<bool> plain = PlainDecimalInRange(text, bounds))
        return *plain;
    const double value = common::ParseNumber(text);
    if (bounds == CoordinateBounds::cbIncluded)
        return value >= kLowestCoordinate && value <= kHighestCoordinate;
    return value > kLowestCoordinate && value < kHighestCoordinate;
}

std::string ParseDelimitedLine(std::string_view line, const DelimitedLayout& layout,
                               LineNotes* notes) {
    std::string point_line;
    point_line.reserve(kPointLineWidth);
    AppendDelimitedPointLine(point_line, line, layout, notes);
    return point_line;
}

void AppendDelimitedPointLine(std::string& out, std::string_view line,
                              const DelimitedLayout& layout, LineNotes* notes) {
    RoleFields by_role;
    KeptFields kept;
    ReadFields(line, layout, by_role, kept, notes);
    AppendPointLine(out, by_role.name, by_role.code, by_role.n, by_role.e, by_role.z);
}

bool PutDelimitedRecordRow(char* out, std::string_view line, const DelimitedLayout& layout,
                           LineNotes* notes) {
    RoleFields by_role;
    KeptFields kept;
    ReadFields(line, layout, by_role, kept, notes);
    // The fields are trimmed and within their widths, as the point line's own views would be.
    return PutRecordRow(out, by_role);
}

std::string ParseDelimitedLineByFields(std::string_view line, const DelimitedLayout& layout,
                                       LineNotes* notes) {
    RoleFields by_role;
    KeptFields kept;
    LineNotes unused;
    LineNotes& told = notes ? *notes : unused;
    ClearNotes(told);
    ReadFieldsOneByOne(line, layout, by_role, kept, told);
    return MakePointLine(by_role.name, by_role.code, by_role.n, by_role.e, by_role.z);
}

} // namespace pointbook
