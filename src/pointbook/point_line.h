// The point line: one coordinate record as 54 byte positions, name (1-9), code (10-18),
// N (19-30), E (31-42), Z (43-54), each left-aligned and blank-padded. Coordinates stay text.
#pragma once

#include <string>
#include <string_view>

namespace pointbook {

inline constexpr std::size_t kPointLineWidth = 54;
inline constexpr std::size_t kNameLimit = 8;        // bytes of a name or a code
inline constexpr std::size_t kCoordinateLimit = 11; // characters of N, E or Z

// Builds the line. An argument longer than its limit is cut to the limit (names and codes
// without splitting a double-byte character), so no following field moves.
std::string MakePointLine(std::string_view name, std::string_view code, std::string_view n,
                          std::string_view e, std::string_view z);
// The same line appended to `line`, for callers that build many lines in one buffer.
void AppendPointLine(std::string& line, std::string_view name, std::string_view code,
                     std::string_view n, std::string_view e, std::string_view z);
// The same line's kPointLineWidth bytes written at `out`.
void PutPointLine(char* out, std::string_view name, std::string_view code, std::string_view n,
                  std::string_view e, std::string_view z);

// The field's columns (without the field's last column), trimmed of bytes <= 32. A run past
// the end of a short line is cut there, or empty.
std::string GetPointName(std::string_view line);
std::string GetPointCode(std::string_view line);
std::string GetPointN(std::string_view line);
std::string GetPointE(std::string_view line);
std::string GetPointZ(std::string_view line);

// The five fields of a line as the readers above give them, as views into the line.
struct PointFields {
    std::string_view name, code, n, e, z;
};
PointFields ViewPointFields(std::string_view line);

} // namespace pointbook
