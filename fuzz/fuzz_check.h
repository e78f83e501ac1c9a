// What a fuzz target does when a property of the code under test fails: it names the property
// on stderr and aborts, so libFuzzer keeps the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz_check {

[[noreturn]] inline void Fail(const char* property) {
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

inline void Require(bool holds, const char* property) {
    if (!holds)
        Fail(property);
}

} // namespace fuzz_check
