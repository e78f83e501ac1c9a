// The record buffer shared by every transfer of a program run: received bodies and sent frames
// are built in it, and it is never cleared, so a frame's uninterpreted byte 31 carries whatever
// the buffer last held there. The application owns one for the whole run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace instrument_link {

inline constexpr std::size_t kRecordBufferSize = 130;

struct TransferUnit {
    // A received body with its checksum byte (then a zero over it), or a frame with its checksum.
    std::array<std::uint8_t, kRecordBufferSize> RecordBuffer{};
    std::uint8_t FrameLength = 0; // 32 or 49: the frame last built
};

} // namespace instrument_link
