// Buffered output to standard output or through the atomic writer, written on a thread of its
// own.
#include "cli/byte_output.h"

#include "common/open_file.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cli {

ByteOutput::~ByteOutput() {
    Discard();
}

common::Status ByteOutput::Open(const std::string& name) {
    if (name == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY); // CR LF as written, not doubled
#endif
        OpenStream(stdout);
        return {};
    }
    block_.reserve(kBlockSize + 4096);
    to_file_ = true;
    error_ = file_.Open(common::PathFromUtf8(name));
    return error_;
}

void ByteOutput::OpenStream(std::FILE* stream) {
    block_.reserve(kBlockSize + 4096);
    stream_ = stream;
    to_file_ = false;
}

common::Status ByteOutput::WriteBlock(std::string_view bytes) {
    if (to_file_)
        return file_.Write(bytes);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
        return common::Error{common::kCannotWrite, "-", common::SystemReason(errno ? errno : EIO)};
    return {};
}

void ByteOutput::RunWriter() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return block_handed_ || stopping_; });
        if (!block_handed_)
            return;
        if (!error_) {
            lock.unlock();
            common::Status error = WriteBlock(handed_);
            lock.lock();
            if (error && !error_)
                error_ = std::move(error);
        }
        handed_.clear();
        block_handed_ = false;
        changed_.notify_all();
    }
}

void ByteOutput::Hand(std::string& bytes) {
    std::unique_lock lock(mutex_);
    if (!writer_.joinable())
        writer_ = std::thread([this] { RunWriter(); });
    changed_.wait(lock, [&] { return !block_handed_; });
    if (!error_) {
        handed_.swap(bytes);
        block_handed_ = true;
        changed_.notify_all();
    }
    lock.unlock();
    bytes.clear();
}

void ByteOutput::Flush() {
    if (block_.empty())
        return;
    Hand(block_);
    block_.reserve(kBlockSize + 4096);
}

void ByteOutput::Take(std::string& bytes) {
    // Small pieces still gather into a block; a batch's bytes go as they are.
    if (bytes.size() < kBlockSize / 8) {
        Append(bytes);
        bytes.clear();
        return;
    }
    Flush();
    Hand(bytes);
}

void ByteOutput::StopWriter() {
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
    stopping_ = false;
}

common::Status ByteOutput::Commit() {
    Flush();
    StopWriter();
    if (error_)
        return error_;
    if (to_file_)
        return error_ = file_.Commit();
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_))
        error_ =
            common::Error{common::kCannotWrite, "-", common::SystemReason(errno ? errno : EIO)};
    return error_;
}

void ByteOutput::Discard() {
    block_.clear();
    StopWriter();
    if (to_file_)
        file_.Discard();
}

} // namespace cli
