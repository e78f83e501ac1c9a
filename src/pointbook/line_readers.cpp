// The delimited line reader.
#include "pointbook/line_readers.h"

#include "common/byte_scan.h"
#include "common/number.h"
#include "common/text.h"
#include "pointbook/point_line.h"

#include <array>
#include <cstdint>
#include <optional>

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
                              const DelimitedLayout& layout, LineNotes* notes_out) {
    LineNotes notes;
    std::array<std::array<char, kCoordinateLimit>, kFieldCount> kept;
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

    std::array<std::string_view, kFieldCount> by_role;
    for (std::size_t p = 0; p < kFieldCount; ++p)
        by_role[static_cast<std::size_t>(layout.roles[p])] = common::Trim(fields[p]);
    const auto field = [&](FieldRole role) { return by_role[static_cast<std::size_t>(role)]; };
    if (notes_out)
        *notes_out = notes;
    AppendPointLine(out, field(FieldRole::frName), field(FieldRole::frCode), field(FieldRole::frN),
                    field(FieldRole::frE), field(FieldRole::frZ));
}

} // namespace pointbook
