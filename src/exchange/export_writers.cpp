// The per-record export writers.
#include "exchange/export_writers.h"

#include "pointbook/point_line.h"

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
    for (std::size_t position = 0; position < kFieldCount; ++position) {
        if (position > 0)
            out += ',';
        out += FieldOf(fields, layout.roles[position]);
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
    const auto position = [&] {
        out += fields.e;
        out += "\r\n20\r\n";
        out += fields.n;
        out += "\r\n30\r\n";
        out += fields.z;
    };
    out += "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n";
    position();
    out += "\r\n0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n";
    position();
    out += "\r\n40\r\n0.2\r\n1\r\n";
    out += fields.name;
}

} // namespace exchange
