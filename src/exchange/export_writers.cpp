// The per-record export writers.
#include "exchange/export_writers.h"

#include "common/byte_copy.h"
#include "exchange/gis_writers.h"
#include "exchange/point_line_marks.h"
#include "pointbook/point_line.h"

#include <array>
#include <charconv>
#include <cstring>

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

// Copies a text of a size known where it is written; the compiler makes the copy a few moves.
char* PutConstant(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// A delimited line: `lead`, the fields in the layout's order joined by ",", and `end`.
std::size_t DelimitedLineSize(const pointbook::PointFields& fields, std::string_view lead,
                              std::string_view end) {
    return lead.size() + fields.name.size() + fields.code.size() + fields.n.size() +
           fields.e.size() + fields.z.size() + kFieldCount - 1 + end.size();
}

char* PutDelimitedLine(char* at, const pointbook::PointFields& fields,
                       const DelimitedLayout& layout, std::string_view lead, std::string_view end) {
    // The fields by their roles' values, so a field of the layout is a look-up, not a switch.
    static_assert(static_cast<int>(FieldRole::frName) == 0 &&
                  static_cast<int>(FieldRole::frCode) == 1 &&
                  static_cast<int>(FieldRole::frN) == 2 && static_cast<int>(FieldRole::frE) == 3 &&
                  static_cast<int>(FieldRole::frZ) == 4);
    const std::array<std::string_view, kFieldCount> by_role{fields.name, fields.code, fields.n,
                                                            fields.e, fields.z};
    const auto field = [&](std::size_t position) {
        return by_role[static_cast<std::size_t>(layout.roles[position])];
    };
    at = common::PutBytes(at, lead);
    at = common::PutBytes(at, field(0));
    for (std::size_t position = 1; position < kFieldCount; ++position) {
        *at++ = ',';
        at = common::PutBytes(at, field(position));
    }
    return common::PutBytes(at, end);
}

void AppendDelimitedLine(std::string& out, const pointbook::PointFields& fields,
                         const DelimitedLayout& layout, std::string_view lead,
                         std::string_view end) {
    const std::size_t start = out.size();
    out.resize(start + DelimitedLineSize(fields, lead, end));
    PutDelimitedLine(out.data() + start, fields, layout, lead, end);
}

// A sequence number and ",", written into `digits` without a string of its own.
std::string_view SequenceLead(std::size_t number, std::array<char, 24>& digits) {
    char* end = std::to_chars(digits.data(), digits.data() + digits.size() - 1, number).ptr;
    *end++ = ',';
    return {digits.data(), static_cast<std::size_t>(end - digits.data())};
}

// A POINT and a TEXT entity of the fields (E is X, N is Y), then `end`: some twenty pieces.
constexpr std::string_view kDxfPoint = "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n";
constexpr std::string_view kDxfText = "\r\n0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n";
constexpr std::string_view kDxfY = "\r\n20\r\n", kDxfZ = "\r\n30\r\n";
constexpr std::string_view kDxfHeight = "\r\n40\r\n0.2\r\n1\r\n";

constexpr std::size_t DxfPointSize(const pointbook::PointFields& fields, std::string_view end) {
    const std::size_t position =
        fields.e.size() + kDxfY.size() + fields.n.size() + kDxfZ.size() + fields.z.size();
    return kDxfPoint.size() + kDxfText.size() + 2 * position + kDxfHeight.size() +
           fields.name.size() + end.size();
}

// The most a full-width point line's record takes: a name of 8 bytes, coordinates of 11.
constexpr std::size_t kMostDxfRecord =
    DxfPointSize({"12345678", "", "12345678901", "12345678901", "12345678901"}, kLineEnd);

char* PutDxfPosition(char* at, const pointbook::PointFields& fields) {
    at = common::PutBytes(at, fields.e);
    at = PutConstant(at, kDxfY);
    at = common::PutBytes(at, fields.n);
    at = PutConstant(at, kDxfZ);
    return common::PutBytes(at, fields.z);
}

char* PutDxfPoint(char* at, const pointbook::PointFields& fields, std::string_view end) {
    at = PutConstant(at, kDxfPoint);
    at = PutDxfPosition(at, fields);
    at = PutConstant(at, kDxfText);
    at = PutDxfPosition(at, fields);
    at = PutConstant(at, kDxfHeight);
    at = common::PutBytes(at, fields.name);
    return common::PutBytes(at, end);
}

void AppendDxfPoint(std::string& out, const pointbook::PointFields& fields, std::string_view end) {
    const std::size_t start = out.size();
    out.resize(start + DxfPointSize(fields, end));
    PutDxfPoint(out.data() + start, fields, end);
}

// The most a full-width point line's delimited record takes: a sequence number of twenty
// digits, a name and a code of 8 bytes, coordinates of 11.
constexpr std::size_t kMostDelimitedRecord = 21 + 8 + 8 + 3 * 11 + kFieldCount - 1 + 2;

// Records of a run of lines made in `out`, sized for the most each full-width line can take
// and cut to what they took at the end, so a record costs no growth of its own. A line
// `put` cannot take (it answers nullptr) is handed to `append`, which appends it to `out` the
// slow way; false when that refuses it.
template <typename Put, typename Append>
bool AppendRun(std::string& out, const PointLineRun& lines, std::size_t most, const Put& put,
               const Append& append) {
    std::size_t used = out.size();
    out.resize(used + lines.Size() * most);
    for (std::size_t i = 0; i < lines.Size(); ++i) {
        if (char* end = put(out.data() + used, lines.Line(i), i)) {
            used = static_cast<std::size_t>(end - out.data());
            continue;
        }
        out.resize(used);
        if (!append(lines.Line(i), i))
            return false;
        used = out.size();
        out.resize(used + (lines.Size() - i - 1) * most);
    }
    out.resize(used);
    return true;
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
    AppendDelimitedLine(out, ViewFields(point_line), layout, {}, {});
}

void AppendDelimitedRecord(std::string& out, std::string_view point_line,
                           const DelimitedLayout& layout, std::size_t number) {
    std::array<char, 24> digits;
    const std::string_view lead =
        layout.leading_sequence_number ? SequenceLead(number, digits) : std::string_view();
    AppendDelimitedLine(out, ViewFields(point_line), layout, lead, kLineEnd);
}

void AppendDelimitedRecords(std::string& out, const PointLineRun& lines,
                            const DelimitedLayout& layout, std::size_t first_number) {
    std::array<char, 24> digits;
    const auto put = [&](char* at, std::string_view line, std::size_t i) -> char* {
        PointLineMarks marks;
        if (!MarkPointLineText(line, marks))
            return nullptr;
        const std::string_view lead = layout.leading_sequence_number
                                          ? SequenceLead(first_number + i, digits)
                                          : std::string_view();
        return PutDelimitedLine(at, FieldsOfMarks(line, marks), layout, lead, kLineEnd);
    };
    const auto append = [&](std::string_view line, std::size_t i) {
        AppendDelimitedRecord(out, line, layout, first_number + i);
        return true;
    };
    AppendRun(out, lines, kMostDelimitedRecord, put, append);
}

void AppendScsRecord(std::string& out, std::string_view point_line, const DelimitedLayout& layout) {
    const pointbook::PointFields fields = ViewFields(point_line);
    for (FieldRole role : layout.roles) {
        out += FieldOf(fields, role);
        out += kLineEnd;
    }
}

void AppendDxfPoint(std::string& out, std::string_view point_line) {
    AppendDxfPoint(out, ViewFields(point_line), {});
}

bool AppendDxfRecord(std::string& out, std::string_view point_line, std::string& error) {
    PointLineMarks marks;
    if (MarkPointLine(point_line, marks) && IsPlainDrawingPoint(marks)) {
        AppendDxfPoint(out, FieldsOfMarks(point_line, marks), kLineEnd);
        return true;
    }
    if (!CheckDxfPoint(point_line, error))
        return false;
    AppendDxfPoint(out, pointbook::ViewPointFields(point_line), kLineEnd);
    return true;
}

bool AppendDxfRecords(std::string& out, const PointLineRun& lines, std::string& error) {
    const auto put = [](char* at, std::string_view line, std::size_t) -> char* {
        PointLineMarks marks;
        if (!MarkPointLine(line, marks) || !IsPlainDrawingPoint(marks))
            return nullptr;
        return PutDxfPoint(at, FieldsOfMarks(line, marks), kLineEnd);
    };
    const auto append = [&](std::string_view line, std::size_t) {
        return AppendDxfRecord(out, line, error);
    };
    return AppendRun(out, lines, kMostDxfRecord, put, append);
}

} // namespace exchange
