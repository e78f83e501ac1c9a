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

// A constant piece of a record, its bytes padded with blanks to a multiple of sixteen.
struct Piece {
    std::array<char, 32> bytes;
    std::size_t size;
};

constexpr Piece MakePiece(std::string_view text) {
    Piece piece{{}, text.size()};
    for (char& c : piece.bytes)
        c = ' ';
    for (std::size_t i = 0; i < text.size(); ++i)
        piece.bytes[i] = text[i];
    return piece;
}

// The two ways a record's pieces are copied. Exact copies write the piece's bytes alone.
struct ExactCopies {
    static char* Text(char* at, std::string_view text) { return common::PutBytes(at, text); }
    static char* Constant(char* at, const Piece& piece) {
        return common::PutBytes(at, {piece.bytes.data(), piece.size});
    }
};

// Copies of a fixed sixteen or thirty-two bytes, of which the piece's own come first: each next
// piece overwrites what the one before wrote too much, so no copy branches on its size. Only for
// texts that have sixteen bytes to read from their start (a padded line's fields) and records
// whose room has sixteen bytes to spare after them.
struct SixteenByteCopies {
    static constexpr std::size_t kSpare = 16;

    static char* Text(char* at, std::string_view text) {
        std::memcpy(at, text.data(), 16);
        return at + text.size();
    }
    static char* Constant(char* at, const Piece& piece) {
        std::memcpy(at, piece.bytes.data(), 16);
        if (piece.size > 16)
            std::memcpy(at + 16, piece.bytes.data() + 16, 16);
        return at + piece.size;
    }
};

// A full-width point line copied where each of its fields has sixteen bytes to read from its
// start, and the fields viewed there.
struct PaddedLine {
    std::array<char, pointbook::kPointLineWidth + 16> bytes;

    pointbook::PointFields View(std::string_view line, const PointLineMarks& marks) {
        std::memcpy(bytes.data(), line.data(), pointbook::kPointLineWidth);
        std::memset(bytes.data() + pointbook::kPointLineWidth, ' ', 16);
        return FieldsOfMarks({bytes.data(), pointbook::kPointLineWidth}, marks);
    }
};

constexpr Piece kLineEndPiece = MakePiece(kLineEnd);

// A delimited line: `lead`, the fields in the layout's order joined by ",", and a line end when
// `ended`.
std::size_t DelimitedLineSize(const pointbook::PointFields& fields, std::string_view lead,
                              bool ended) {
    return lead.size() + fields.name.size() + fields.code.size() + fields.n.size() +
           fields.e.size() + fields.z.size() + kFieldCount - 1 + (ended ? kLineEnd.size() : 0);
}

template <typename Copies>
char* PutDelimitedLine(char* at, const pointbook::PointFields& fields,
                       const DelimitedLayout& layout, std::string_view lead, bool ended) {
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
    at = common::PutBytes(at, lead); // up to twenty-one bytes
    at = Copies::Text(at, field(0));
    for (std::size_t position = 1; position < kFieldCount; ++position) {
        *at++ = ',';
        at = Copies::Text(at, field(position));
    }
    return ended ? Copies::Constant(at, kLineEndPiece) : at;
}

void AppendDelimitedLine(std::string& out, const pointbook::PointFields& fields,
                         const DelimitedLayout& layout, std::string_view lead, bool ended) {
    const std::size_t start = out.size();
    out.resize(start + DelimitedLineSize(fields, lead, ended));
    PutDelimitedLine<ExactCopies>(out.data() + start, fields, layout, lead, ended);
}

// A sequence number and ",", written into `digits` without a string of its own.
std::string_view SequenceLead(std::size_t number, std::array<char, 24>& digits) {
    char* end = std::to_chars(digits.data(), digits.data() + digits.size() - 1, number).ptr;
    *end++ = ',';
    return {digits.data(), static_cast<std::size_t>(end - digits.data())};
}

// A POINT and a TEXT entity of the fields (E is X, N is Y), then a line end when `ended`: some
// twenty pieces.
constexpr Piece kDxfPoint = MakePiece("0\r\nPOINT\r\n8\r\npoint\r\n10\r\n");
constexpr Piece kDxfText = MakePiece("\r\n0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n");
constexpr Piece kDxfY = MakePiece("\r\n20\r\n"), kDxfZ = MakePiece("\r\n30\r\n");
constexpr Piece kDxfHeight = MakePiece("\r\n40\r\n0.2\r\n1\r\n");

constexpr std::size_t DxfPointSize(const pointbook::PointFields& fields, bool ended) {
    const std::size_t position =
        fields.e.size() + kDxfY.size + fields.n.size() + kDxfZ.size + fields.z.size();
    return kDxfPoint.size + kDxfText.size + 2 * position + kDxfHeight.size + fields.name.size() +
           (ended ? kLineEnd.size() : 0);
}

// The most a full-width point line's record takes: a name of 8 bytes, coordinates of 11.
constexpr std::size_t kMostDxfRecord =
    DxfPointSize({"12345678", "", "12345678901", "12345678901", "12345678901"}, true);

template <typename Copies> char* PutDxfPosition(char* at, const pointbook::PointFields& fields) {
    at = Copies::Text(at, fields.e);
    at = Copies::Constant(at, kDxfY);
    at = Copies::Text(at, fields.n);
    at = Copies::Constant(at, kDxfZ);
    return Copies::Text(at, fields.z);
}

template <typename Copies>
char* PutDxfPoint(char* at, const pointbook::PointFields& fields, bool ended) {
    at = Copies::Constant(at, kDxfPoint);
    at = PutDxfPosition<Copies>(at, fields);
    at = Copies::Constant(at, kDxfText);
    at = PutDxfPosition<Copies>(at, fields);
    at = Copies::Constant(at, kDxfHeight);
    at = Copies::Text(at, fields.name);
    return ended ? Copies::Constant(at, kLineEndPiece) : at;
}

void AppendDxfPoint(std::string& out, const pointbook::PointFields& fields, bool ended) {
    const std::size_t start = out.size();
    out.resize(start + DxfPointSize(fields, ended));
    PutDxfPoint<ExactCopies>(out.data() + start, fields, ended);
}

// The most a full-width point line's delimited record takes: a sequence number of twenty
// digits, a name and a code of 8 bytes, coordinates of 11.
constexpr std::size_t kMostDelimitedRecord = 21 + 8 + 8 + 3 * 11 + kFieldCount - 1 + 2;

// Records of a run of lines made in `out`, sized for the most each full-width line can take
// (and the copies' spare bytes after the last) and cut to what they took at the end, so a
// record costs no growth of its own. A line `put` cannot take (it answers nullptr) is handed to
// `append`, which appends it to `out` the slow way; false when that refuses it.
template <typename Put, typename Append>
bool AppendRun(std::string& out, const PointLineRun& lines, std::size_t most, const Put& put,
               const Append& append) {
    constexpr std::size_t kSpare = SixteenByteCopies::kSpare;
    std::size_t used = out.size();
    out.resize(used + lines.Size() * most + kSpare);
    for (std::size_t i = 0; i < lines.Size(); ++i) {
        if (char* end = put(out.data() + used, lines.Line(i), i)) {
            used = static_cast<std::size_t>(end - out.data());
            continue;
        }
        out.resize(used);
        if (!append(lines.Line(i), i))
            return false;
        used = out.size();
        out.resize(used + (lines.Size() - i - 1) * most + kSpare);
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
    AppendDelimitedLine(out, ViewMarkedFields(point_line), layout, {}, false);
}

void AppendDelimitedRecord(std::string& out, std::string_view point_line,
                           const DelimitedLayout& layout, std::size_t number) {
    std::array<char, 24> digits;
    const std::string_view lead =
        layout.leading_sequence_number ? SequenceLead(number, digits) : std::string_view();
    AppendDelimitedLine(out, ViewMarkedFields(point_line), layout, lead, true);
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
        PaddedLine padded;
        return PutDelimitedLine<SixteenByteCopies>(at, padded.View(line, marks), layout, lead,
                                                   true);
    };
    const auto append = [&](std::string_view line, std::size_t i) {
        AppendDelimitedRecord(out, line, layout, first_number + i);
        return true;
    };
    AppendRun(out, lines, kMostDelimitedRecord, put, append);
}

void AppendScsRecord(std::string& out, std::string_view point_line, const DelimitedLayout& layout) {
    const pointbook::PointFields fields = ViewMarkedFields(point_line);
    for (FieldRole role : layout.roles) {
        out += FieldOf(fields, role);
        out += kLineEnd;
    }
}

void AppendDxfPoint(std::string& out, std::string_view point_line) {
    AppendDxfPoint(out, ViewMarkedFields(point_line), false);
}

bool AppendDxfRecord(std::string& out, std::string_view point_line, std::string& error) {
    PointLineMarks marks;
    if (MarkPointLine(point_line, marks) && IsPlainDrawingPoint(marks)) {
        AppendDxfPoint(out, FieldsOfMarks(point_line, marks), true);
        return true;
    }
    if (!CheckDxfPoint(point_line, error))
        return false;
    AppendDxfPoint(out, pointbook::ViewPointFields(point_line), true);
    return true;
}

bool AppendDxfRecords(std::string& out, const PointLineRun& lines, std::string& error) {
    const auto put = [](char* at, std::string_view line, std::size_t) -> char* {
        PointLineMarks marks;
        if (!MarkPointLine(line, marks) || !IsPlainDrawingPoint(marks))
            return nullptr;
        PaddedLine padded;
        return PutDxfPoint<SixteenByteCopies>(at, padded.View(line, marks), true);
    };
    const auto append = [&](std::string_view line, std::size_t) {
        return AppendDxfRecord(out, line, error);
    };
    return AppendRun(out, lines, kMostDxfRecord, put, append);
}

} // namespace exchange
