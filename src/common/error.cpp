// Formatting of core errors for the user.
#include "common/error.h"

#include "common/open_file.h"

#include <cstring>

namespace common {

std::string Error::Message() const {
    std::string text = operation;
    if (!file.empty()) {
        text += "“" + Utf8FromPath(file) + "”";
    }
    if (!reason.empty()) {
        text += "：";
        text += reason;
    }
    return text;
}

std::string SystemReason(int error_number) {
    return std::strerror(error_number);
}

} // namespace common
