// Formatting of core errors for the user.
#include "common/error.h"

#include <cstring>

namespace common {

std::string Error::Message() const {
    std::string text = operation;
    if (!file.empty()) {
        const auto name = file.u8string();
        text += "“";
        text.append(reinterpret_cast<const char*>(name.data()), name.size());
        text += "”";
    }
    if (!reason.empty()) {
        text += "：";
        text += reason;
    }
    return text;
}

std::string SystemReason(int error_number) { return std::strerror(error_number); }

} // namespace common
