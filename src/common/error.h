// Errors as values at the core's edges: which operation failed, on which file, and why.
// Texts are UTF-8; the window shows Message() in its one error box.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace common {

struct Error {
    std::string operation;      // e.g. "无法写入文件"
    std::filesystem::path file; // may be empty when no file is involved
    std::string reason;         // the system's reason, e.g. "No space left on device"

    // "无法写入文件“<file>”：<reason>", or "<operation>：<reason>" without a file.
    std::string Message() const;
};

// Success is the absence of an error.
using Status = std::optional<Error>;

// The operation texts used across the core, so each failure reads alike everywhere.
inline constexpr const char* kCannotRead = "无法读取文件";
inline constexpr const char* kCannotWrite = "无法写入文件";

// The system's text for an errno value.
std::string SystemReason(int error_number);

} // namespace common
