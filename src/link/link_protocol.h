// The bytes and times of the instrument link: the protocol bytes both exchanges use, the clock
// value every session call takes, and the fixed waits and read timeouts of a transfer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace instrument_link {

// Milliseconds on the caller's clock. Sessions never read a clock: every call is given the
// current time, and only differences between the times given matter.
using LinkTime = std::chrono::milliseconds;

inline constexpr std::uint8_t LINK_POLL = 0xAA;       // computer: ready to receive a record?
inline constexpr std::uint8_t LINK_READY = 0xBB;      // header accepted / send a coordinate frame
inline constexpr std::uint8_t LINK_READY_TEXT = 0xB7; // instrument: send a text frame
inline constexpr std::uint8_t LINK_ACK = 0x00;        // record stored / echo matched
inline constexpr std::uint8_t LINK_NAK = 0xFF;        // record rejected, it comes again
inline constexpr std::uint8_t LINK_END = 0xEE;        // no more records, or transfer cancelled

inline constexpr LinkTime kPollInterval{100};     // the poll timer, until the first answer
inline constexpr LinkTime kNakPause{100};         // after a negative answer in a send
inline constexpr LinkTime kBodyByteInterval{200}; // longest gap between two body bytes
inline constexpr LinkTime kBodyTotalBase{20000};  // a body read's total timeout: this plus
inline constexpr LinkTime kBodyTotalPerByte{100}; // this for every byte requested
inline constexpr LinkTime kStatusHold{2000};      // a final status shown before closing

// The total timeout of a read of `count` bytes, counted from the start of the read.
constexpr LinkTime BodyReadTimeout(std::size_t count) {
    return kBodyTotalBase + kBodyTotalPerByte * static_cast<long long>(count);
}

} // namespace instrument_link
