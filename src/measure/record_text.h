// Received measurement records turned into the text lines of the point book's text view: one
// operation per record type (1 and 3 to 7), each appending the lines of one record to `lines`.
// Lines are GB2312 content bytes.
#pragma once

#include "measure/raw_conversion.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace measure {

// The line of 60 "-" that opens every measurement block (record types 1 and 3 to 6).
inline constexpr const char* kSeparatorLine =
    "------------------------------------------------------------";

// `body` is a record's body as received: the bytes after its header byte, of the length that
// RecordHeaderTable gives for its type. The span may also hold the zero byte that replaced the
// checksum; bytes past the type's body length are ignored, and bytes a short span lacks read as
// zero, so no operation reads outside the span. None of them fails or reports to the user.

// Type 1 (51 bytes, binary fields): appends 7 lines, the separator and six labelled lines.
void AddSurveyBlock(std::span<const std::uint8_t> body, std::vector<std::string>& lines);

// Types 3 to 6 (text fields, cut at their columns and trimmed; the text ends at its first zero
// byte): each appends the separator and one line.
void AddCoordMeasure(std::span<const std::uint8_t> body, std::vector<std::string>& lines);
void AddDistMeasure(std::span<const std::uint8_t> body, std::vector<std::string>& lines);
void AddAngleMeasure(std::span<const std::uint8_t> body, std::vector<std::string>& lines);
void AddStationRecord(std::span<const std::uint8_t> body, std::vector<std::string>& lines);

enum class RawOutcome {
    roAppended,    // the entry's lines were appended
    roUnknownKind, // the kind byte names no sub-record: nothing appended
    roNotBuilt,    // building the entry failed (a NaN or infinite float, ...): nothing appended
};

// Type 7 (42 bytes: kind byte, payload): appends one entry with no separator, as the lines it
// shows as (a UNIT entry is two lines; a line end inside a name splits it likewise). A UNIT
// sub-record updates `units` for every later record. Never throws; on failure `lines` is left
// as it was and the transfer goes on.
RawOutcome AddRawRecord(std::span<const std::uint8_t> body, RawUnits& units,
                        std::vector<std::string>& lines);

} // namespace measure
