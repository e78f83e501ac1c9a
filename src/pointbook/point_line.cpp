// Building and reading point lines.
#include "pointbook/point_line.h"

#include "common/byte_copy.h"
#include "common/text.h"

#include <cstring>

namespace pointbook {
namespace {

struct Field {
    std::size_t start; // 0-based column
    std::size_t width;
};
constexpr Field kName{0, 9}, kCode{9, 9}, kN{18, 12}, kE{30, 12}, kZ{42, 12};

// The value cut to the field's limit: names and codes without splitting a double-byte
// character.
std::string_view CutText(std::string_view value, Field field) {
    return common::CutCharacters(value, field.width - 1);
}
std::string_view CutNumber(std::string_view value, Field field) {
    return common::CutBytes(value, field.width - 1);
}

constexpr std::string_view kBlankLine = "                                                      ";
static_assert(kBlankLine.size() == kPointLineWidth);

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
    const std::size_t start = line.size();
    line.resize(start + kPointLineWidth);
    PutPointLine(line.data() + start, name, code, n, e, z);
}

void PutPointLine(char* out, std::string_view name, std::string_view code, std::string_view n,
                  std::string_view e, std::string_view z) {
    // The blanks first, then each field over them, whatever the fields hold.
    std::memcpy(out, kBlankLine.data(), kPointLineWidth);
    common::PutBytes(out + kName.start, CutText(name, kName));
    common::PutBytes(out + kCode.start, CutText(code, kCode));
    common::PutBytes(out + kN.start, CutNumber(n, kN));
    common::PutBytes(out + kE.start, CutNumber(e, kE));
    common::PutBytes(out + kZ.start, CutNumber(z, kZ));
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
