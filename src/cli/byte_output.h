// Where converted bytes go: standard output, or a file replaced through the atomic writer.
// Bytes are gathered into large blocks, so a million small records cost few system calls,
// and nothing of the target changes until Commit succeeds.
#pragma once

#include "common/atomic_file.h"
#include "common/error.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

class ByteOutput {
public:
    ByteOutput() = default;
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;

    // "-" is standard output; any other name is a file, checked and opened for replacing.
    common::Status Open(const std::string& name);
    // Like Open("-"), onto a given stream (tests and wrappers).
    void OpenStream(std::FILE* stream);

    // Appends bytes; a write failure is kept and answered by Commit.
    void Append(std::string_view bytes) {
        block_ += bytes;
        if (block_.size() >= kBlockSize)
            Flush();
    }
    // The block being filled, for writers that build records in place; call Appended after.
    std::string& Block() { return block_; }
    void Appended() {
        if (block_.size() >= kBlockSize)
            Flush();
    }

    // Writes what is left and makes it final: the file replaces its target, the stream is
    // flushed. The first failure of the whole output is answered here.
    common::Status Commit();
    // Drops everything; a file target stays as it was. Also what destruction does.
    void Discard();

private:
    static constexpr std::size_t kBlockSize = 1 << 18;

    void Flush();

    common::AtomicFile file_;
    std::FILE* stream_ = nullptr; // standard output, when that is the target
    bool to_file_ = false;
    std::string block_;
    common::Status error_;
};

} // namespace cli
