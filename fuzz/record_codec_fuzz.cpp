// The record decoders on arbitrary instrument bytes, and the frame encoders on arbitrary point
// lines: no read or write outside the given buffers, and every written number field decodes to
// a text that encodes back to the same bytes.
#include "records/bcd_field.h"
#include "records/coordinate_record.h"
#include "records/instrument_text.h"
#include "records/record_header.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (!bytes.empty())
        (void)records::LookupRecordHeader(bytes.front());
    (void)records::RecordChecksum(bytes);
    (void)records::DecodeInstrumentText(bytes);
    (void)records::DecodeBcdNumber(bytes);
    (void)records::DecodeBcdAngle(bytes);
    if (records::DecodeCoordinateRecord(bytes).size() != 54)
        __builtin_trap();
    if (records::DecodeCoordinateTextRecord(bytes).size() != 54)
        __builtin_trap();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> field(5);
    if (records::EncodeBcdNumber(text, field) == records::EncodeOutcome::eoWritten) {
        std::vector<std::uint8_t> again(5);
        if (records::EncodeBcdNumber(records::DecodeBcdNumber(field), again) !=
                records::EncodeOutcome::eoWritten ||
            again != field)
            __builtin_trap();
    }
    std::vector<std::uint8_t> name(8);
    records::EncodeInstrumentText(text, name);

    std::vector<std::uint8_t> frame(records::kCoordinateFrameLength, 0);
    (void)records::EncodeCoordinateFrame(text, frame);
    std::vector<std::uint8_t> text_frame(records::kTextFrameLength);
    (void)records::EncodeCoordinateTextFrame(text, text_frame);
    return 0;
}
