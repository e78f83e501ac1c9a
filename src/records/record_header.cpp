// Header lookup and checksum of instrument records.
#include "records/record_header.h"

namespace records {

std::optional<RecordKind> LookupRecordHeader(std::uint8_t header) {
    for (std::size_t type = 0; type < RecordHeaderTable.size(); ++type) {
        if (RecordHeaderTable[type].header == header)
            return RecordKind{static_cast<int>(type), RecordHeaderTable[type].body_length};
    }
    return std::nullopt;
}

std::uint8_t RecordChecksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : bytes)
        sum = static_cast<std::uint8_t>(sum + byte);
    return sum;
}

} // namespace records
