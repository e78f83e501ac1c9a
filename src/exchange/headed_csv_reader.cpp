// Reading headed comma text.
#include "exchange/headed_csv_reader.h"

#include "common/messages.h"
#include "common/text.h"
#include "pointbook/point_line.h"

#include "exchange/survey_values.h"

#include <algorithm>

namespace exchange {
namespace {

struct RoleWord {
    std::string_view word; // lower case, UTF-8
    FieldRole role;
    // Read only when no column has a plain word of the role: a GIS layer's "description" is
    // its own field, which headed text names a code by.
    bool secondary = false;
};

// The names GIS programs, spreadsheets and field controllers give the columns.
constexpr RoleWord kRoleWords[] = {
    {"name", FieldRole::frName},
    {"ptname", FieldRole::frName},
    {"point_name", FieldRole::frName}, // Total Open Station's
    {"point", FieldRole::frName},
    {"id", FieldRole::frName},
    {"点号", FieldRole::frName},
    {"点名", FieldRole::frName},
    {"code", FieldRole::frCode},
    {"desc", FieldRole::frCode, true},
    {"description", FieldRole::frCode, true},
    {"编码", FieldRole::frCode},
    {"代码", FieldRole::frCode},
    {"特征码", FieldRole::frCode},
    {"n", FieldRole::frN},
    {"northing", FieldRole::frN},
    {"北", FieldRole::frN},
    {"北坐标", FieldRole::frN},
    {"e", FieldRole::frE},
    {"easting", FieldRole::frE},
    {"东", FieldRole::frE},
    {"东坐标", FieldRole::frE},
    {"z", FieldRole::frZ},
    {"h", FieldRole::frZ},
    {"height", FieldRole::frZ},
    {"elev", FieldRole::frZ},
    {"elevation", FieldRole::frZ},
    {"alt", FieldRole::frZ},
    {"altitude", FieldRole::frZ},
    {"高程", FieldRole::frZ},
    {"高度", FieldRole::frZ},
};

const RoleWord* FindRoleWord(std::string_view name) {
    const std::string lower = common::LowerAscii(common::Trim(name));
    for (const RoleWord& entry : kRoleWords)
        if (entry.word == lower)
            return &entry;
    return nullptr;
}

// Columns named X and Y, which surveyors and GIS programs read the other way round.
enum class GridAxis { gaNone, gaX, gaY };
GridAxis GridAxisOf(std::string_view lower) {
    if (lower == "x" || lower == "x坐标")
        return GridAxis::gaX;
    if (lower == "y" || lower == "y坐标")
        return GridAxis::gaY;
    return GridAxis::gaNone;
}

std::string_view WithoutByteOrderMark(std::string_view line) {
    if (line.starts_with(kUtf8ByteOrderMark))
        line.remove_prefix(kUtf8ByteOrderMark.size());
    return line;
}

// A coordinate in the 11 characters a point line holds: trailing zeros of the decimals go
// first (the value stays), then a decimal number is rounded (to the millimetre, or to fewer
// places when the whole metres need them); any other text is cut.
std::string FitCoordinate(std::string_view text, bool& cut, std::size_t& rounded) {
    std::string fitted(text);
    const bool decimals =
        fitted.find('.') != std::string::npos && fitted.find_first_of("eE") == std::string::npos;
    while (decimals && fitted.size() > pointbook::kCoordinateLimit && fitted.back() == '0')
        fitted.pop_back();
    if (decimals && fitted.size() > pointbook::kCoordinateLimit && fitted.back() == '.')
        fitted.pop_back();
    if (fitted.size() > pointbook::kCoordinateLimit) {
        if (std::optional<std::string> near = RoundToLineWidth(fitted)) {
            ++rounded;
            return *near;
        }
    }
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
        return common::Mark("name");
    case FieldRole::frCode:
        return common::Mark("code");
    case FieldRole::frN:
        return "N";
    case FieldRole::frE:
        return "E";
    case FieldRole::frZ:
        return "Z";
    }
    return "";
}

CsvColumnsResult Refused(std::string error) {
    CsvColumnsResult result;
    result.error = std::move(error);
    return result;
}

} // namespace

std::optional<FieldRole> RoleOfColumnName(std::string_view name) {
    const RoleWord* found = FindRoleWord(name);
    if (!found || found->secondary)
        return std::nullopt;
    return found->role;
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

namespace {

// The --columns list that reads the header's columns with X and Y as `x` and `y`.
std::string ColumnsReading(const std::vector<std::string>& words, const CsvColumns& columns,
                           std::optional<FieldRole> x, std::optional<FieldRole> y) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string role = "-";
        for (std::size_t r = 0; r < kFieldCount; ++r)
            if (columns.column_of[r] == static_cast<int>(i))
                role = RoleWordFor(static_cast<FieldRole>(r));
        const GridAxis axis = GridAxisOf(words[i]);
        const std::optional<FieldRole> read = axis == GridAxis::gaX ? x : y;
        if (axis != GridAxis::gaNone)
            role = read ? RoleWordFor(*read) : "-";
        list += (i > 0 ? "," : "") + role;
    }
    return "--columns " + list;
}

} // namespace

CsvColumnsResult ReadCsvHeader(std::string_view line, TextEncoding encoding) {
    line = WithoutByteOrderMark(line);
    if (encoding == TextEncoding::teUtf8 && !IsValidUtf8(line))
        return Refused(common::Tr("the header line is no UTF-8 text; a spreadsheet on a Chinese "
                                  "system saves GB2312 (GBK, GB18030) text: give --encoding "
                                  "gb2312"));
    const std::string text =
        encoding == TextEncoding::teGb2312 ? ContentToUtf8(line) : std::string(line);
    const auto fields = SplitCsvFields(text);
    if (!fields)
        return Refused(common::Tr("the header line has a quote that is not closed"));
    CsvColumnsResult result;
    CsvColumns columns;
    std::array<bool, kFieldCount> secondary{}; // the role's column is of a secondary word
    std::vector<const RoleWord*> found;
    bool x = false, y = false;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < fields->size(); ++i) {
        const std::string word = common::LowerAscii(common::Trim((*fields)[i]));
        words.push_back(word);
        x = x || GridAxisOf(word) == GridAxis::gaX;
        y = y || GridAxisOf(word) == GridAxis::gaY;
        found.push_back(FindRoleWord(word));
        if (!found.back())
            continue;
        const auto role = static_cast<std::size_t>(found.back()->role);
        int& column = columns.column_of[role];
        if (column < 0 || (secondary[role] && !found.back()->secondary)) {
            column = static_cast<int>(i);
            secondary[role] = found.back()->secondary;
        }
    }
    // Every column no role reads is named, and why when it names a role.
    for (std::size_t i = 0; i < fields->size(); ++i) {
        const std::string shown(common::Trim((*fields)[i]));
        std::string unused;
        if (!found[i]) {
            unused = "'" + shown + "'";
        } else if (const int read = columns.Of(found[i]->role); read != static_cast<int>(i)) {
            unused = common::FormatText(
                common::Tr("'%s' (a second %s column; '%s' is read)"), shown.c_str(),
                common::Tr(RoleWordFor(found[i]->role)),
                std::string(common::Trim((*fields)[static_cast<std::size_t>(read)])).c_str());
        }
        if (!unused.empty()) {
            result.unused += (result.unused.empty() ? "" : ", ") + unused;
            ++result.unused_count;
        }
    }
    const std::string header(common::Trim(text));
    const bool north_east = columns.Of(FieldRole::frN) >= 0 && columns.Of(FieldRole::frE) >= 0;
    if (x && y && north_east)
        return Refused(common::FormatText(
            common::Tr("the header '%s' names both X and Y and N and E columns; say which to read "
                       "with --columns (e.g. %s reads N and E)"),
            header.c_str(), ColumnsReading(words, columns, std::nullopt, std::nullopt).c_str()));
    if (!north_east && x && y)
        return Refused(common::FormatText(
            common::Tr("the header '%s' names its columns X and Y: in Chinese survey practice X "
                       "is north and Y east (%s), in a GIS X is east and Y north (%s); say which "
                       "with --columns"),
            header.c_str(), ColumnsReading(words, columns, FieldRole::frN, FieldRole::frE).c_str(),
            ColumnsReading(words, columns, FieldRole::frE, FieldRole::frN).c_str()));
    if (!north_east)
        return Refused(common::FormatText(
            common::Tr("the header '%s' names no N and E columns (N, Northing, 北 or 北坐标; E, "
                       "Easting, 东 or 东坐标); give them with --columns (e.g. --columns "
                       "name,code,N,E,Z)"),
            header.c_str()));
    if (columns.Of(FieldRole::frName) < 0)
        return Refused(common::FormatText(
            common::Tr("the header '%s' names no name column (Name, PtName, Point, ID, 点名 or "
                       "点号); give the columns with --columns (e.g. --columns name,code,N,E,Z)"),
            header.c_str()));
    result.columns = columns;
    return result;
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
            return Refused(
                common::FormatText(common::Tr("--columns: unknown column '%s' (name, code, N, E, "
                                              "Z or -)"),
                                   std::string(word).c_str()));
        int& column = columns.column_of[static_cast<std::size_t>(*role)];
        if (column >= 0)
            return Refused(
                common::FormatText(common::Tr("--columns names %s twice"), RoleWordFor(*role)));
        column = static_cast<int>(i);
    }
    if (columns.Of(FieldRole::frN) < 0 || columns.Of(FieldRole::frE) < 0)
        return Refused(common::Tr("--columns must name N and E"));
    CsvColumnsResult result;
    result.columns = columns;
    return result;
}

bool EndsInsideQuotes(std::string_view line) {
    // The states of SplitCsvFields, without the fields: a quote opens a quoted field while
    // the field holds only bytes that trimming removes.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    bool quoted = false, field_blank = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field_blank = false;
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else if (!blank(c)) {
                field_blank = false;
            }
            continue;
        }
        if (c == ',')
            field_blank = true;
        else if (c == '"' && field_blank)
            quoted = true;
        else if (!blank(c))
            field_blank = false;
    }
    return quoted;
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
        record.error = common::FormatText(
            common::Tr("line %zu: a quoted field is not closed on its line"), line_number);
        return record;
    }
    std::array<std::string, kFieldCount> by_role;
    for (std::size_t role = 0; role < kFieldCount; ++role) {
        const int column = columns.column_of[role];
        if (column >= 0 && static_cast<std::size_t>(column) < fields->size())
            by_role[role] = common::Trim((*fields)[static_cast<std::size_t>(column)]);
    }
    bool cut = false;
    std::size_t rounded = 0;
    for (const FieldRole role : {FieldRole::frName, FieldRole::frCode}) {
        std::string& text = by_role[static_cast<std::size_t>(role)];
        if (text.find_first_of("\r\n") != std::string::npos) {
            record.error = common::FormatText(
                common::Tr("line %zu: the %s holds a line break, which a point's name or code "
                           "cannot hold"),
                line_number, common::Tr(RoleWordFor(role)));
            return record;
        }
        if (encoding == TextEncoding::teUtf8 && !IsValidUtf8(text)) {
            record.error = common::FormatText(
                common::Tr("line %zu: the %s '%s' is no UTF-8 text; a spreadsheet on a Chinese "
                           "system saves GB2312 (GBK, GB18030) text: give --encoding gb2312"),
                line_number, common::Tr(RoleWordFor(role)), ContentToUtf8(text).c_str());
            return record;
        }
        if (encoding == TextEncoding::teUtf8) {
            auto content = Utf8ToContent(text);
            if (!content) {
                record.error = common::FormatText(
                    common::Tr("line %zu: the %s '%s' holds a character that GB2312 cannot hold"),
                    line_number, common::Tr(RoleWordFor(role)),
                    (IsValidUtf8(text) ? text : ContentToUtf8(text)).c_str());
                return record;
            }
            text = std::move(*content);
        }
        // A cut may leave blanks at the end, which the point line's readers would drop.
        text = std::string(common::Trim(FitText(text, cut)));
    }
    for (const FieldRole role : {FieldRole::frN, FieldRole::frE, FieldRole::frZ}) {
        std::string& text = by_role[static_cast<std::size_t>(role)];
        text = std::string(common::Trim(FitCoordinate(text, cut, rounded)));
    }
    record.notes.field_cut = cut;
    record.notes.rounded = rounded;
    const auto field = [&](FieldRole role) {
        return std::string_view(by_role[static_cast<std::size_t>(role)]);
    };
    record.point_line = pointbook::MakePointLine(field(FieldRole::frName), field(FieldRole::frCode),
                                                 field(FieldRole::frN), field(FieldRole::frE),
                                                 field(FieldRole::frZ));
    return record;
}

} // namespace exchange
