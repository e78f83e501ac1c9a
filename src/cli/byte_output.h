// Where converted bytes go: standard output, or a file replaced through the atomic writer.
// Bytes are queued for a writer thread of the output's own, which writes them while the next
// ones are made: small pieces gathered into large blocks, a batch's bytes as they are, so a
// million small records cost few system calls and no copy, and the conversion does not wait
// for the disk; nothing of the target changes until Commit succeeds.
#pragma once

#include "common/atomic_file.h"
#include "common/error.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
    // Queues `bytes` for the writer thread without copying them; `bytes` comes back empty,
    // with the memory of bytes written earlier.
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
    // The writer is woken once this much waits for it, so it writes in large steps and is not
    // woken for every batch.
    static constexpr std::size_t kWakeBytes = 1 << 20;
    // The conversion waits while this much waits for the disk (the memory a slow disk takes).
    static constexpr std::size_t kMostQueuedBytes = 4 << 20;
    // Buffers kept for reuse once written; more are freed.
    static constexpr std::size_t kMostSpares = 16;

    // Queues the block being filled, if it holds anything.
    void Flush();
    // Queues `bytes`, giving back a spare buffer, waiting only while too much waits already.
    // `wake`: the writer is woken even for a little (at the end).
    void Hand(std::string& bytes, bool wake);
    // Waits until the writer thread has written every queued buffer, then ends it.
    void StopWriter();
    void RunWriter();
    common::Status WriteBlock(std::string_view bytes);
    common::Status WriteAll(const std::deque<std::string>& buffers);

    common::AtomicFile file_;
    std::FILE* stream_ = nullptr; // standard output, when that is the target
    bool to_file_ = false;
    std::string block_;

    // The writer thread's state, under mutex_: the queued buffers and their size, the written
    // ones kept for reuse, who sleeps, and the first write failure (after which buffers are
    // dropped).
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable writer_wake_;
    std::condition_variable room_;
    std::deque<std::string> queue_;
    std::size_t queued_bytes_ = 0;
    std::vector<std::string> spares_;
    bool writer_asleep_ = false;
    bool waiting_for_room_ = false;
    bool stopping_ = false;
    common::Status error_;
};

} // namespace cli
