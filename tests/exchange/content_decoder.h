// Content bytes (GB2312, read as GB18030) to UTF-8 for tests, through the C library's iconv, the
// way the window decodes content for display.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace exchange_testing {

inline std::string DecodeContent(std::string_view content) {
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return "<no GB18030 converter>";
    std::string input(content);
    std::string output(input.size() * 4 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t in_left = input.size(), out_left = output.size();
    const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        return "<undecodable>";
    output.resize(output.size() - out_left);
    return output;
}

} // namespace exchange_testing
