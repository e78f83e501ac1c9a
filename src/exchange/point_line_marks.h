// A full-width point line's bytes marked in one pass of vector compares: where its fields' text
// lies, and which bytes a writer must look at more closely. The writers of a stream of records
// (the table's row rule makes every line full width) view the fields and check them from these
// marks; any other line goes the field-by-field way.
#pragma once

#include "pointbook/point_line.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace exchange {

// Bit i stands for byte i of the line.
struct PointLineMarks {
    std::uint64_t text = 0;    // above the blank (bytes above 32), what Trim keeps
    std::uint64_t control = 0; // bytes below 0x20 and DEL
    // Bytes other than digits, '.', '+', '-' and the blank, from column 17 on (the coordinates'
    // columns and a little before them).
    std::uint64_t not_decimal = 0;
};

// The marks of `line`; false, leaving `marks` as they were, when the line is not a point line's
// full width or this machine has no vector compares for it.
bool MarkPointLine(std::string_view line, PointLineMarks& marks);
// The same with the text's marks alone (the others stay 0), for writers that check nothing.
bool MarkPointLineText(std::string_view line, PointLineMarks& marks);

// The columns of a field of a full-width line without its last, which no reader gives, trimmed of
// bytes up to the blank by the line's text marks; empty at its first column.
template <std::size_t kStart, std::size_t kColumns>
std::string_view MarkedField(std::string_view line, std::uint64_t text) {
    const std::uint64_t bits = (text >> kStart) & ((std::uint64_t{1} << kColumns) - 1);
    if (bits == 0)
        return {line.data() + kStart, 0};
    const auto first = static_cast<std::size_t>(std::countr_zero(bits));
    const auto end = static_cast<std::size_t>(64 - std::countl_zero(bits));
    return {line.data() + kStart + first, end - first};
}

// The five fields as pointbook::ViewPointFields gives them, from the marks of a full-width line;
// an empty field is viewed at its first column. Inline, so a writer makes only the fields it
// writes.
inline pointbook::PointFields FieldsOfMarks(std::string_view line, const PointLineMarks& marks) {
    // Name 1-9, code 10-18, N 19-30, E 31-42, Z 43-54.
    return {MarkedField<0, 8>(line, marks.text), MarkedField<9, 8>(line, marks.text),
            MarkedField<18, 11>(line, marks.text), MarkedField<30, 11>(line, marks.text),
            MarkedField<42, 11>(line, marks.text)};
}

// A point line's fields: from its marks when it has the full width, else as
// pointbook::ViewPointFields gives them.
pointbook::PointFields ViewMarkedFields(std::string_view line);

// Whether the columns of N, E and Z (the point line's columns 19 to 53) hold only digits, points,
// signs and blanks, and the whole line no control byte: then a drawing takes the point as it is.
inline bool IsPlainDrawingPoint(const PointLineMarks& marks) {
    constexpr std::uint64_t kCoordinateColumns = ((std::uint64_t{1} << 35) - 1) << 18;
    return marks.control == 0 && (marks.not_decimal & kCoordinateColumns) == 0;
}

} // namespace exchange
