// Locks a process holds on a file while it writes it. The system lets go of them when the
// process ends, however it ends (a kill included), so a journal that nobody holds was left by a
// process that died, and a second writer of one output is told before it starts.
#pragma once

#include "common/error.h"

#include <cstdio>
#include <filesystem>

namespace common {

// The reason a file another process holds is refused with.
inline constexpr const char* kFileHeld = "held by another process";

// Takes the exclusive lock of the open `file` without waiting; false when another holder has
// it (or the system cannot lock it). Held until the stream is closed.
bool LockOpenFile(std::FILE* file);

// `file` opened for appending (made if missing) with its lock taken; fails with the system's
// reason, or with kFileHeld when another holder has the lock.
struct LockedFile {
    std::FILE* file = nullptr;
    Status error;
};
LockedFile OpenLockedFile(const std::filesystem::path& file);

// Whether some process holds the lock of `file` now. A file that cannot be opened is not held.
bool IsFileHeld(const std::filesystem::path& file);

// A lock file beside what a process writes ("OUTPUT.lock"), held for as long as the object
// lives and removed when it is let go.
class LockFile {
public:
    LockFile() = default;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile() { Release(); }

    // Makes (or opens) `file` and takes its lock. Fails with the system's reason when the file
    // cannot be made, and with kFileHeld when another process holds it.
    Status Take(const std::filesystem::path& file);
    bool Held() const { return file_ != nullptr; }
    // Removes the file and lets the lock go.
    void Release();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};

} // namespace common
