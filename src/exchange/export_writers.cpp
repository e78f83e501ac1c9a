// The per-record export writers.
#include "exchange/export_writers.h"

#include "common/byte_copy.h"
#include "pointbook/point_line.h"

#include <array>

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
    const pointbook::PointFields fields = pointbook::ViewPointFields(point_line);
    std::array<std::string_view, kFieldCount> ordered;
    std::size_t size = kFieldCount - 1; // the commas
    for (std::size_t position = 0; position < kFieldCount; ++position) {
        ordered[position] = FieldOf(fields, layout.roles[position]);
        size += ordered[position].size();
    }
    // Sized once, then filled: a line is nine pieces.
    const std::size_t start = out.size();
    out.resize(start + size);
    char* at = out.data() + start;
    for (std::size_t position = 0; position < kFieldCount; ++position) {
        if (position > 0)
            *at++ = ',';
        at = common::PutBytes(at, ordered[position]);
    }
}

void AppendScsRecord(std::string& out, std::string_view point_line, const DelimitedLayout& layout) {
    const pointbook::PointFields fields = pointbook::ViewPointFields(point_line);
    for (FieldRole role : layout.roles) {
        out += FieldOf(fields, role);
        out += "\r\n";
    }
}

void AppendDxfPoint(std::string& out, std::string_view point_line) {
    const pointbook::PointFields fields = pointbook::ViewPointFields(point_line);
    constexpr std::string_view kPoint = "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n";
    constexpr std::string_view kText = "\r\n0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n";
    constexpr std::string_view kY = "\r\n20\r\n", kZ = "\r\n30\r\n";
    constexpr std::string_view kHeight = "\r\n40\r\n0.2\r\n1\r\n";
    const std::size_t position =
        fields.e.size() + kY.size() + fields.n.size() + kZ.size() + fields.z.size();
    // Sized once, then filled piece by piece: a record is some twenty pieces.
    const std::size_t start = out.size();
    out.resize(start + kPoint.size() + position + kText.size() + position + kHeight.size() +
               fields.name.size());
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
    common::PutBytes(at, fields.name);
}

} // namespace exchange
