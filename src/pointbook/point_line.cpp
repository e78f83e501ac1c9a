// Building and reading point lines.
#include "pointbook/point_line.h"

#include "common/byte_copy.h"
#include "common/text.h"

namespace pointbook {
namespace {

struct Field {
    std::size_t start; // 0-based column
    std::size_t width;
};
constexpr Field kName{0, 9}, kCode{9, 9}, kN{18, 12}, kE{30, 12}, kZ{42, 12};

// Copies the value, cut to the field's limit, over the field's blanks at `out`.
void PutField(char* out, std::string_view value, Field field, bool text) {
    const std::size_t limit = field.width - 1;
    const std::string_view cut =
        text ? common::CutCharacters(value, limit) : common::CutBytes(value, limit);
    common::PutBytes(out + field.start, cut);
}

std::string_view ViewField(std::string_view line, Field field) {
    if (field.start >= line.size())
        return {};
    return common::Trim(line.substr(field.start, field.width - 1));
}

std::string ReadField(std::string_view line, Field field) {
    return std::string(ViewField(line, field));
}

} // namespace

std::string MakePointLine(std::string_view name, std::string_view code, std::string_view n,
                          std::string_view e, std::string_view z) {
    std::string line;
    line.reserve(kPointLineWidth);
    AppendPointLine(line, name, code, n, e, z);
    return line;
}

void AppendPointLine(std::string& line, std::string_view name, std::string_view code,
                     std::string_view n, std::string_view e, std::string_view z) {
    // The blanks first, then each field over them: one append, whatever the fields hold.
    const std::size_t start = line.size();
    line.append(kPointLineWidth, ' ');
    char* const out = line.data() + start;
    PutField(out, name, kName, true);
    PutField(out, code, kCode, true);
    PutField(out, n, kN, false);
    PutField(out, e, kE, false);
    PutField(out, z, kZ, false);
}

PointFields ViewPointFields(std::string_view line) {
    return {ViewField(line, kName), ViewField(line, kCode), ViewField(line, kN),
            ViewField(line, kE), ViewField(line, kZ)};
}

std::string GetPointName(std::string_view line) {
    return ReadField(line, kName);
}
std::string GetPointCode(std::string_view line) {
    return ReadField(line, kCode);
}
std::string GetPointN(std::string_view line) {
    return ReadField(line, kN);
}
std::string GetPointE(std::string_view line) {
    return ReadField(line, kE);
}
std::string GetPointZ(std::string_view line) {
    return ReadField(line, kZ);
}

} // namespace pointbook
