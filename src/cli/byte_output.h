// Where converted bytes go: standard output, or a file replaced through the atomic writer.
// Bytes are gathered into large blocks that a writer thread of the output's own writes while
// the next block fills, so a million small records cost few system calls and the conversion
// does not wait for the disk; nothing of the target changes until Commit succeeds.
#pragma once

#include "common/atomic_file.h"
#include "common/error.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace cli {

class ByteOutput {
public:
    ByteOutput() = default;
    ~ByteOutput();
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
    // Hands `bytes` to the writer thread without copying them; `bytes` comes back empty, with
    // the memory of an earlier block.
    void Take(std::string& bytes);
    // The block being filled, for writers that build records in place; call Appended after.
    std::string& Block() { return block_; }
    void Appended() {
        if (block_.size() >= kBlockSize)
            Flush();
    }

    // Writes what is left and makes it final: the file replaces its target (after its data
    // reached the disk), the stream is flushed. The first failure of the whole output is
    // answered here.
    common::Status Commit();
    // Drops everything; a file target stays as it was. Also what destruction does.
    void Discard();

private:
    static constexpr std::size_t kBlockSize = 1 << 20;

    // Hands the filled block to the writer thread, waiting only while it still writes the one
    // before.
    void Flush();
    // Hands `bytes` over, swapping it with the buffer the writer is done with.
    void Hand(std::string& bytes);
    // Waits until the writer thread has written every block handed to it, then ends it.
    void StopWriter();
    void RunWriter();
    common::Status WriteBlock(std::string_view bytes);

    common::AtomicFile file_;
    std::FILE* stream_ = nullptr; // standard output, when that is the target
    bool to_file_ = false;
    std::string block_;

    // The writer thread's state, under mutex_: the block it is given, whether it has one, and
    // the first write failure (after which blocks are dropped).
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string handed_;
    bool block_handed_ = false;
    bool stopping_ = false;
    common::Status error_;
};

} // namespace cli
