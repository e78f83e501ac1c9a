// The short copies: every size the copy's ways part at, each byte in its place and none beside.
#include "common/byte_copy.h"

#include <gtest/gtest.h>

#include <string>

TEST(PutBytes, CopiesEverySizeWithoutTouchingTheBytesBeside) {
    std::string source;
    for (int i = 0; i < 64; ++i)
        source += static_cast<char>('A' + i % 26);
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string target(size + 8, '#');
        char* end = common::PutBytes(target.data() + 4, std::string_view(source).substr(3, size));
        EXPECT_EQ(end, target.data() + 4 + size);
        EXPECT_EQ(target, "####" + source.substr(3, size) + "####") << size;
    }
}
