// Readable test names for table-driven cases: the case's `what` with every non-alphanumeric
// byte replaced by "_".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace exchange_testing {

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace exchange_testing
