// The per-record export writers.
#include "exchange/export_writers.h"

#include "common/byte_copy.h"
#include "exchange/gis_writers.h"
#include "exchange/point_line_marks.h"
#include "pointbook/point_line.h"

#include <array>
#include <charconv>

namespace exchange {

using pointbook::DelimitedLayout;
using pointbook::FieldRole;
using pointbook::kFieldCount;

std::string GetPointField(std::string_view point_line, FieldRole role) {
    switch (role) {
    case FieldRole::frName:
        return pointbook::GetPointName(point_line);
    case FieldRole::frCode:
        return pointbook::GetPointCode(point_line);
    case FieldRole::frN:
        return pointbook::GetPointN(point_line);
    case FieldRole::frE:
        return pointbook::GetPointE(point_line);
    case FieldRole::frZ:
        return pointbook::GetPointZ(point_line);
    }
    return {};
}

namespace {

std::string_view FieldOf(const pointbook::PointFields& fields, FieldRole role) {
    switch (role) {
    case FieldRole::frName:
        return fields.name;
    case FieldRole::frCode:
        return fields.code;
    case FieldRole::frN:
        return fields.n;
    case FieldRole::frE:
        return fields.e;
    case FieldRole::frZ:
        return fields.z;
    }
    return {};
}

constexpr std::string_view kLineEnd = "\r\n";

// A point line's fields, from its marks when it has the full width.
pointbook::PointFields ViewFields(std::string_view point_line) {
    PointLineMarks marks;
    if (MarkPointLineText(point_line, marks))
        return FieldsOfMarks(point_line, marks);
    return pointbook::ViewPointFields(point_line);
}

// `lead`, the fields in the layout's order joined by ",", and `end`, sized once and then
// filled: a line is some ten pieces.
void PutDelimitedLine(std::string& out, const pointbook::PointFields& fields,
                      const DelimitedLayout& layout, std::string_view lead, std::string_view end) {
    std::array<std::string_view, kFieldCount> ordered;
    std::size_t size = lead.size() + kFieldCount - 1 + end.size(); // with the commas
    for (std::size_t position = 0; position < kFieldCount; ++position) {
        ordered[position] = FieldOf(fields, layout.roles[position]);
        size += ordered[position].size();
    }
    const std::size_t start = out.size();
    out.resize(start + size);
    char* at = common::PutBytes(out.data() + start, lead);
    for (std::size_t position = 0; position < kFieldCount; ++position) {
        if (position > 0)
            *at++ = ',';
        at = common::PutBytes(at, ordered[position]);
    }
    common::PutBytes(at, end);
}

// A POINT and a TEXT entity of the fields, then `end`, sized once and then filled: a record is
// some twenty pieces.
void PutDxfPoint(std::string& out, const pointbook::PointFields& fields, std::string_view end) {
    constexpr std::string_view kPoint = "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n";
    constexpr std::string_view kText = "\r\n0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n";
    constexpr std::string_view kY = "\r\n20\r\n", kZ = "\r\n30\r\n";
    constexpr std::string_view kHeight = "\r\n40\r\n0.2\r\n1\r\n";
    const std::size_t position =
        fields.e.size() + kY.size() + fields.n.size() + kZ.size() + fields.z.size();
    const std::size_t start = out.size();
    out.resize(start + kPoint.size() + position + kText.size() + position + kHeight.size() +
               fields.name.size() + end.size());
    char* at = out.data() + start;
    const auto put_position = [&] {
        at = common::PutBytes(at, fields.e);
        at = common::PutBytes(at, kY);
        at = common::PutBytes(at, fields.n);
        at = common::PutBytes(at, kZ);
        at = common::PutBytes(at, fields.z);
    };
    at = common::PutBytes(at, kPoint);
    put_position();
    at = common::PutBytes(at, kText);
    put_position();
    at = common::PutBytes(at, kHeight);
    at = common::PutBytes(at, fields.name);
    common::PutBytes(at, end);
}

} // namespace

std::string MakeDelimitedLine(std::string_view point_line, const DelimitedLayout& layout) {
    std::string text;
    AppendDelimitedLine(text, point_line, layout);
    return text;
}

std::string MakeScsRecord(std::string_view point_line, const DelimitedLayout& layout) {
    std::string text;
    AppendScsRecord(text, point_line, layout);
    return text;
}

std::string MakeDxfPoint(std::string_view point_line) {
    std::string text;
    AppendDxfPoint(text, point_line);
    return text;
}

void AppendDelimitedLine(std::string& out, std::string_view point_line,
                         const DelimitedLayout& layout) {
    PutDelimitedLine(out, ViewFields(point_line), layout, {}, {});
}

void AppendDelimitedRecord(std::string& out, std::string_view point_line,
                           const DelimitedLayout& layout, std::size_t number) {
    // A sequence number of up to twenty digits, written without a string of its own.
    char digits[24];
    std::string_view lead;
    if (layout.leading_sequence_number) {
        char* end = std::to_chars(digits, digits + sizeof digits - 1, number).ptr;
        *end++ = ',';
        lead = std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    PutDelimitedLine(out, ViewFields(point_line), layout, lead, kLineEnd);
}

void AppendScsRecord(std::string& out, std::string_view point_line, const DelimitedLayout& layout) {
    const pointbook::PointFields fields = ViewFields(point_line);
    for (FieldRole role : layout.roles) {
        out += FieldOf(fields, role);
        out += kLineEnd;
    }
}

void AppendDxfPoint(std::string& out, std::string_view point_line) {
    PutDxfPoint(out, ViewFields(point_line), {});
}

bool AppendDxfRecord(std::string& out, std::string_view point_line, std::string& error) {
    PointLineMarks marks;
    if (MarkPointLine(point_line, marks) && IsPlainDrawingPoint(marks)) {
        PutDxfPoint(out, FieldsOfMarks(point_line, marks), kLineEnd);
        return true;
    }
    if (!CheckDxfPoint(point_line, error))
        return false;
    PutDxfPoint(out, pointbook::ViewPointFields(point_line), kLineEnd);
    return true;
}

} // namespace exchange
