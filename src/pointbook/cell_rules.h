// The grid's editing rules as plain functions: which typed characters a column takes, the check
// made on a cell when the cursor leaves it, and the number format it writes back.
#pragma once

#include "pointbook/point_table.h"

#include <string>
#include <string_view>

namespace pointbook {

// The key filter of a column, for one typed character (a Unicode code point, as the editor
// sees it). Name and code: A-Z, a-z, 0-9 and control characters (0-31, 127). N, E, Z: 0-9,
// ".", "-" and control characters. Everything else is discarded, characters >= 128 included.
bool AcceptsTypedCharacter(int column, char32_t character);

inline constexpr double kLargestCoordinate = 9999999.999;
inline constexpr double kSmallestCoordinate = -999999.999;

// The number in general format: the shortest text of at most 15 significant digits, "." as
// point, "-" for negatives, no exponent from 0.00001 up; below that (and from 1E15 up) the
// mantissa, "E", "-" for a negative exponent, and the exponent without leading zeros (1E-6,
// -1.5E-7, 1E15). A negative zero is written "0".
std::string FormatGeneral(double value);

enum class CellVerdict {
    cvKeep,    // the cell stays as it is and the cursor may move
    cvReplace, // the cell becomes `text` and the cursor may move
    cvRefuse,  // out of range: show kRangeMessage, the cursor stays, the cell keeps its text
};
struct CellCheck {
    CellVerdict verdict = CellVerdict::cvKeep;
    std::string text;
};

// The cell-leave check on the text of the cell being left. Name and code: a trimmed text of
// more than 8 bytes becomes its first 8 bytes (never half a double-byte character); otherwise
// the cell is kept as it is, untrimmed. N, E, Z: an empty trimmed text is kept; otherwise the
// text is read as a number (ParseNumber: 007.50 -> 7.5, 12-3 -> 12, "-" -> 0) and refused when
// above kLargestCoordinate or below kSmallestCoordinate, else written back by FormatGeneral.
CellCheck CheckCellLeave(int column, std::string_view text);

// The range message of a refused coordinate (UTF-8, with its two line breaks).
inline constexpr const char* kRangeMessage =
    "输入的坐标数据超出最大范围:\n(-999999.999m~9999999.999m)\n请重新输入!";

} // namespace pointbook
