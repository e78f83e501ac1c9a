// Bytes eight at a time: every byte value at every place of a word, marked when and only when
// it is the byte looked for, and the first mark found.
#include "common/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

TEST(BytesEqual, MarksExactlyTheBytesLookedFor) {
    for (int looked = 0; looked < 256; looked += 5)
        for (int value = 0; value < 256; ++value)
            for (std::size_t place = 0; place < 8; ++place) {
                std::string bytes(8, static_cast<char>(looked ^ 0x55));
                bytes[place] = static_cast<char>(value);
                const std::uint64_t marks =
                    common::BytesEqual(common::LoadWord(bytes.data()), static_cast<char>(looked));
                for (std::size_t i = 0; i < 8; ++i)
                    ASSERT_EQ((marks >> (8 * i + 7)) & 1,
                              bytes[i] == static_cast<char>(looked) ? 1u : 0u)
                        << looked << " " << value << " " << place;
                ASSERT_EQ(marks & ~0x8080808080808080ull, 0u);
                if (marks != 0) {
                    std::size_t first = 0;
                    while (bytes[first] != static_cast<char>(looked))
                        ++first;
                    ASSERT_EQ(common::FirstMarked(marks), first);
                }
            }
}
