// The one text-to-number reader of the core, with the classic atof rules and no locale:
// leading blanks, sign, digits, point, fraction, exponent; it stops at the first misfit.
#pragma once

#include <string>
#include <string_view>

namespace common {

// The value of the longest decimal number at the start of `text` (after blanks: space, tab,
// LF, VT, FF, CR); 0 when there is none. "inf", "nan" and hexadecimal texts are no numbers.
// An exponent overflow gives +/-infinity, an underflow 0. Never depends on the user's locale.
double ParseNumber(std::string_view text);

// Like ParseNumber, also telling how many bytes the number took (0: no number).
struct ParsedNumber {
    double value = 0;
    std::size_t length = 0;
};
ParsedNumber ParseNumberPrefix(std::string_view text);

// `value` with `decimals` digits after the point (0 to 8), as std::to_chars writes it in the
// fixed format (the correctly rounded decimal, "-" kept on negative zero, "inf" and "nan" as
// it writes them), appended to `out`.
void AppendFixed(std::string& out, double value, int decimals);

// Adds one to a run of decimal digits, carrying leftwards ("0999" -> "1000", "99" -> "100"):
// the last step of rounding a decimal text up by hand.
void IncrementDigits(std::string& digits);

} // namespace common
