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

std::string MakeDelimitedLine(std::string_view point_line, const DelimitedLayout& layout) {
    std::string text;
    for (std::size_t position = 0; position < kFieldCount; ++position) {
        if (position > 0)
            text += ',';
        text += GetPointField(point_line, layout.roles[position]);
    }
    return text;
}

std::string MakeScsRecord(std::string_view point_line, const DelimitedLayout& layout) {
    std::string text;
    for (FieldRole role : layout.roles) {
        text += GetPointField(point_line, role);
        text += "\r\n";
    }
    return text;
}

std::string MakeDxfPoint(std::string_view point_line) {
    const std::string n = pointbook::GetPointN(point_line);
    const std::string e = pointbook::GetPointE(point_line);
    const std::string z = pointbook::GetPointZ(point_line);
    const std::string position = e + "\r\n20\r\n" + n + "\r\n30\r\n" + z;
    return "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n" + position + "\r\n0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n" +
           position + "\r\n40\r\n0.2\r\n1\r\n" + pointbook::GetPointName(point_line);
}

} // namespace exchange
