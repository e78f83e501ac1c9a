// Reading headed comma text.
#include "exchange/headed_csv_reader.h"

#include "common/text.h"
#include "pointbook/point_line.h"

#include <algorithm>

namespace exchange {
namespace {

struct RoleWord {
    std::string_view word; // lower case, UTF-8
    FieldRole role;
};

constexpr RoleWord kRoleWords[] = {
    {"name", FieldRole::frName},   {"point", FieldRole::frName}, {"点号", FieldRole::frName},
    {"点名", FieldRole::frName},   {"code", FieldRole::frCode},  {"编码", FieldRole::frCode},
    {"特征码", FieldRole::frCode}, {"n", FieldRole::frN},        {"northing", FieldRole::frN},
    {"北", FieldRole::frN},        {"e", FieldRole::frE},        {"easting", FieldRole::frE},
    {"东", FieldRole::frE},        {"z", FieldRole::frZ},        {"h", FieldRole::frZ},
    {"elevation", FieldRole::frZ}, {"高程", FieldRole::frZ},
};

std::string_view WithoutByteOrderMark(std::string_view line) {
    if (line.starts_with(kUtf8ByteOrderMark))
        line.remove_prefix(kUtf8ByteOrderMark.size());
    return line;
}

// A coordinate in the 11 characters a point line holds: trailing zeros of the decimals go
// first (the value stays), then the text is cut.
std::string FitCoordinate(std::string_view text, bool& cut) {
    std::string fitted(text);
    const bool decimals =
        fitted.find('.') != std::string::npos && fitted.find_first_of("eE") == std::string::npos;
    while (decimals && fitted.size() > pointbook::kCoordinateLimit && fitted.back() == '0')
        fitted.pop_back();
    if (decimals && fitted.size() > pointbook::kCoordinateLimit && fitted.back() == '.')
        fitted.pop_back();
    if (fitted.size() > pointbook::kCoordinateLimit) {
        fitted.resize(pointbook::kCoordinateLimit);
        cut = true;
    }
    // A cut may end in blanks or control bytes that the point line's reader would drop.
    return std::string(common::Trim(fitted));
}

std::string FitText(std::string_view text, bool& cut) {
    const std::string_view fitted = common::CutCharacters(text, pointbook::kNameLimit);
    cut = cut || fitted.size() < text.size();
    return std::string(common::Trim(fitted));
}

const char* RoleWordFor(FieldRole role) {
    switch (role) {
    case FieldRole::frName:
        return "name";
    case FieldRole::frCode:
        return "code";
    case FieldRole::frN:
        return "N";
    case FieldRole::frE:
        return "E";
    case FieldRole::frZ:
        return "Z";
    }
    return "";
}

} // namespace

std::optional<FieldRole> RoleOfColumnName(std::string_view name) {
    const std::string lower = common::LowerAscii(common::Trim(name));
    for (const RoleWord& entry : kRoleWords)
        if (entry.word == lower)
            return entry.role;
    return std::nullopt;
}

std::optional<std::vector<std::string>> SplitCsvFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool field_start = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            field_start = true;
            continue;
        }
        // A quote opens a quoted field only at its start (blanks before it are passed over).
        if (c == '"' && (field_start || common::Trim(fields.back()).empty())) {
            fields.back().clear();
            quoted = true;
        } else {
            fields.back() += c;
        }
        field_start = false;
    }
    if (quoted)
        return std::nullopt;
    return fields;
}

CsvColumnsResult ReadCsvHeader(std::string_view line, TextEncoding encoding) {
    line = WithoutByteOrderMark(line);
    const std::string text =
        encoding == TextEncoding::teGb2312 ? ContentToUtf8(line) : std::string(line);
    const auto fields = SplitCsvFields(text);
    if (!fields)
        return {std::nullopt, "the header line has a quote that is not closed"};
    CsvColumns columns;
    bool x = false, y = false;
    for (std::size_t i = 0; i < fields->size(); ++i) {
        const std::string word = common::LowerAscii(common::Trim((*fields)[i]));
        x = x || word == "x";
        y = y || word == "y";
        if (const auto role = RoleOfColumnName(word)) {
            int& column = columns.column_of[static_cast<std::size_t>(*role)];
            if (column < 0)
                column = static_cast<int>(i);
        }
    }
    if (columns.Of(FieldRole::frN) >= 0 && columns.Of(FieldRole::frE) >= 0)
        return {columns, {}};
    if (x && y)
        return {std::nullopt,
                "the header names its columns X and Y, which mean north and east to a "
                "surveyor but east and north to a GIS; say which is which with --columns "
                "(e.g. --columns name,code,E,N,Z)"};
    return {std::nullopt, "the header line names no N and E columns (N, Northing or 北; E, "
                          "Easting or 东); give them with --columns (e.g. --columns "
                          "name,code,N,E,Z)"};
}

CsvColumnsResult ParseCsvColumns(std::string_view text) {
    const auto words = SplitCsvFields(text);
    CsvColumns columns;
    for (std::size_t i = 0; words && i < words->size(); ++i) {
        const std::string_view word = common::Trim((*words)[i]);
        if (word == "-")
            continue;
        const auto role = RoleOfColumnName(word);
        if (!role)
            return {std::nullopt, "--columns: unknown column '" + std::string(word) +
                                      "' (name, code, N, E, Z or -)"};
        int& column = columns.column_of[static_cast<std::size_t>(*role)];
        if (column >= 0)
            return {std::nullopt, std::string("--columns names ") + RoleWordFor(*role) + " twice"};
        column = static_cast<int>(i);
    }
    if (columns.Of(FieldRole::frN) < 0 || columns.Of(FieldRole::frE) < 0)
        return {std::nullopt, "--columns must name N and E"};
    return {columns, {}};
}

bool IsCsvRecordLine(std::string_view line, const CsvColumns& columns) {
    const auto fields = SplitCsvFields(WithoutByteOrderMark(line));
    if (!fields)
        return false;
    for (const FieldRole role : {FieldRole::frN, FieldRole::frE}) {
        const auto column = static_cast<std::size_t>(columns.Of(role));
        if (column >= fields->size())
            return false;
        const std::string_view text = common::Trim((*fields)[column]);
        const std::size_t digits = text.find_first_of("0123456789");
        if (text.empty() || digits == std::string_view::npos ||
            text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
            return false;
    }
    return true;
}

CsvRecord ReadHeadedCsvRecord(std::string_view line, const CsvColumns& columns,
                              TextEncoding encoding, std::size_t line_number) {
    CsvRecord record;
    const auto fields = SplitCsvFields(line_number == 1 ? WithoutByteOrderMark(line) : line);
    if (!fields) {
        record.error =
            "line " + std::to_string(line_number) + ": a quoted field is not closed on its line";
        return record;
    }
    std::array<std::string, kFieldCount> by_role;
    for (std::size_t role = 0; role < kFieldCount; ++role) {
        const int column = columns.column_of[role];
        if (column >= 0 && static_cast<std::size_t>(column) < fields->size())
            by_role[role] = common::Trim((*fields)[static_cast<std::size_t>(column)]);
    }
    bool cut = false;
    for (const FieldRole role : {FieldRole::frName, FieldRole::frCode}) {
        std::string& text = by_role[static_cast<std::size_t>(role)];
        if (encoding == TextEncoding::teUtf8) {
            auto content = Utf8ToContent(text);
            if (!content) {
                record.error = "line " + std::to_string(line_number) + ": the " +
                               RoleWordFor(role) + " '" +
                               (IsValidUtf8(text) ? text : ContentToUtf8(text)) +
                               "' holds a character that GB2312 cannot hold";
                return record;
            }
            text = std::move(*content);
        }
        // A cut may leave blanks at the end, which the point line's readers would drop.
        text = std::string(common::Trim(FitText(text, cut)));
    }
    for (const FieldRole role : {FieldRole::frN, FieldRole::frE, FieldRole::frZ}) {
        std::string& text = by_role[static_cast<std::size_t>(role)];
        text = std::string(common::Trim(FitCoordinate(text, cut)));
    }
    record.notes.field_cut = cut;
    const auto field = [&](FieldRole role) {
        return std::string_view(by_role[static_cast<std::size_t>(role)]);
    };
    record.point_line = pointbook::MakePointLine(field(FieldRole::frName), field(FieldRole::frCode),
                                                 field(FieldRole::frN), field(FieldRole::frE),
                                                 field(FieldRole::frZ));
    return record;
}

} // namespace exchange
