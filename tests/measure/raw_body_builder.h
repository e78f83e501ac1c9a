// Builds raw record bodies (kind byte, then payload) value by value, big-endian as the
// instrument writes them, so a test states each field at its payload offset.
#pragma once

#include "measure/raw_conversion.h"

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace testing_support {

class RawBodyBuilder {
public:
    explicit RawBodyBuilder(std::uint8_t kind) { body_[0] = kind; }

    // Text bytes at a payload offset; the rest of the field keeps its zero bytes.
    RawBodyBuilder& Text(std::size_t offset, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            Payload(offset + i) = static_cast<std::uint8_t>(text[i]);
        return *this;
    }
    RawBodyBuilder& Byte(std::size_t offset, std::uint8_t value) {
        Payload(offset) = value;
        return *this;
    }
    RawBodyBuilder& Be16(std::size_t offset, std::int16_t value) {
        const auto bits = static_cast<std::uint16_t>(value);
        Payload(offset) = static_cast<std::uint8_t>(bits >> 8);
        Payload(offset + 1) = static_cast<std::uint8_t>(bits);
        return *this;
    }
    RawBodyBuilder& Be32(std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            Payload(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
        return *this;
    }
    RawBodyBuilder& Float(std::size_t offset, float value) {
        return Be32(offset, std::bit_cast<std::uint32_t>(value));
    }
    RawBodyBuilder& Length(std::size_t offset, std::int32_t whole, std::int16_t milli) {
        Be32(offset, static_cast<std::uint32_t>(whole));
        return Be16(offset + 4, milli);
    }

    std::span<const std::uint8_t> Body() const { return body_; }
    measure::RawPayload Payload() const {
        return measure::RawPayload(body_.data() + 1, measure::kRawPayloadLength);
    }

private:
    std::uint8_t& Payload(std::size_t offset) { return body_.at(offset + 1); }

    std::array<std::uint8_t, measure::kRawBodyLength> body_{};
};

} // namespace testing_support
