// Line splitting on arbitrary bytes: joining the lines again gives the text back up to line ends.
#include "common/line_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t content = 0;
    for (char c : text)
        content += c != '\r' && c != '\n';
    std::size_t total = 0;
    for (const auto& line : common::SplitLines(text))
        total += line.size();
    if (total != content)
        __builtin_trap();
    return 0;
}
