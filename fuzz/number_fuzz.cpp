// The number reader on arbitrary bytes: never reads past its input, never overflows.
#include "common/number.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = common::ParseNumberPrefix(text);
    if (parsed.length > size)
        __builtin_trap();
    return 0;
}
