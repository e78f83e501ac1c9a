// The one way the program writes a file: into a temporary file beside the target, flushed to
// the disk, then renamed over the target. A failed write never truncates or destroys the old
// file, and the temporary file is removed on every failure. Symbolic links are written through
// (a dangling one to the file it names); a device such as /dev/null is written directly.
// Temporary files are named ".<target's name>.<process>-<n>.tmp" (the name cut and marked with
// a hash when it is long), and those of a process that is gone are cleared on the next open.
#pragma once

#include "common/error.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

namespace common {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();

    // Fails, with the error a direct write would give, when the target exists and is not a
    // writable regular file, or when the temporary file cannot be created beside it.
    Status Open(const std::filesystem::path& target);
    // Appends bytes; the first failure is kept and returned again by Commit.
    Status Write(std::string_view bytes);
    // Appends the pieces in order, in as few system calls as the system allows.
    Status Write(std::span<const std::string_view> pieces);
    // Flushes, syncs, closes and renames over the target.
    Status Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();
    // The file Open was given, for messages.
    const std::filesystem::path& Target() const { return target_; }

private:
    // Bytes written after which the system is told to start writing them to the disk.
    static constexpr std::uint64_t kWriteBackBytes = 4 << 20;

    Status Fail(int error_number);
    // The kept failure, if any, else whether a file is open.
    Status Ready();
    Status Counted(std::uint64_t bytes);
    void StartWriteBack();

    bool direct_ = false; // a device, written without a temporary file
    std::filesystem::path target_;
    std::filesystem::path resolved_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    Status error_;
    std::uint64_t written_ = 0;        // bytes of the temporary file
    std::uint64_t handed_to_disk_ = 0; // of which the disk was asked to take this many
};

// Removes every temporary file an AtomicFile of this process has open: for a handler of a
// signal that ends the process (it allocates nothing and takes no lock).
void RemoveLiveTemporaries();

// Replaces `target` with `bytes` through an AtomicFile.
Status WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace common
