// The compiled catalog reader on arbitrary bytes: it gives a catalog or none, never a read
// outside the bytes (the sanitizers watch), and whatever a catalog answers takes the arguments
// of the English it was asked for (a counted message's, of its English for more). Comparing
// two patterns' arguments is symmetric.
#include "common/message_catalog.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The input's first two NUL-ended strings, as English and translation.
    const std::string_view text(bytes);
    const std::size_t split = text.find('\0');
    const std::string_view english = text.substr(0, split);
    const std::string_view translation =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    fuzz_check::Require(common::TakesTheSameArguments(english, translation) ==
                            common::TakesTheSameArguments(translation, english),
                        "comparing two patterns' arguments is symmetric");

    const auto catalog = common::ReadMessageCatalog(bytes);
    if (!catalog)
        return 0;
    // The input's own strings asked for, as a message and as a counted one.
    const std::string probe(english);
    const std::string plural_probe(translation.substr(0, translation.find('\0')));
    if (const char* found = catalog->Find(probe))
        fuzz_check::Require(common::TakesTheSameArguments(probe, found),
                            "a translation takes its English's arguments");
    for (unsigned long count : {0UL, 1UL, 2UL})
        if (const char* found = catalog->FindCount(probe, plural_probe, count))
            fuzz_check::Require(common::TakesTheSameArguments(plural_probe, found),
                                "a counted translation takes its English's arguments");
    return 0;
}
