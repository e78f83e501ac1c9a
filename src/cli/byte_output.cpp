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

common::Status ByteOutput::WriteAll(const std::deque<std::string>& buffers) {
    if (!to_file_) {
        for (const std::string& bytes : buffers)
            if (auto error = WriteBlock(bytes))
                return error;
        return {};
    }
    std::vector<std::string_view> pieces(buffers.begin(), buffers.end());
    return file_.Write(pieces);
}

void ByteOutput::RunWriter() {
    std::deque<std::string> writing;
    std::unique_lock lock(mutex_);
    for (;;) {
        writer_asleep_ = true;
        writer_wake_.wait(lock, [&] { return queued_bytes_ >= kWakeBytes || stopping_; });
        writer_asleep_ = false;
        if (queue_.empty())
            return;
        writing.swap(queue_);
        lock.unlock();
        common::Status error = error_ ? common::Status{} : WriteAll(writing);
        lock.lock();
        if (error && !error_)
            error_ = std::move(error);
        for (std::string& bytes : writing) {
            queued_bytes_ -= bytes.size();
            if (spares_.size() < kMostSpares) {
                bytes.clear();
                spares_.push_back(std::move(bytes));
            }
        }
        writing.clear();
        if (waiting_for_room_)
            room_.notify_one();
    }
}

void ByteOutput::Hand(std::string& bytes, bool wake) {
    std::unique_lock lock(mutex_);
    if (!writer_.joinable())
        writer_ = std::thread([this] { RunWriter(); });
    if (queued_bytes_ >= kMostQueuedBytes) {
        waiting_for_room_ = true;
        room_.wait(lock, [&] { return queued_bytes_ < kMostQueuedBytes; });
        waiting_for_room_ = false;
    }
    if (!error_) {
        queued_bytes_ += bytes.size();
        queue_.push_back(std::move(bytes));
    }
    bytes.clear();
    if (!spares_.empty()) {
        bytes.swap(spares_.back());
        spares_.pop_back();
    }
    if (writer_asleep_ && (wake || queued_bytes_ >= kWakeBytes))
        writer_wake_.notify_one();
}

void ByteOutput::Flush() {
    if (!block_.empty())
        Hand(block_, false);
}

void ByteOutput::Take(std::string& bytes) {
    // Small pieces still gather into a block; a batch's bytes go as they are, after what the
    // block holds.
    if (bytes.size() < kBlockSize / 256) {
        Append(bytes);
        bytes.clear();
        return;
    }
    Flush();
    Hand(bytes, false);
}

void ByteOutput::StopWriter() {
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    writer_wake_.notify_one();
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
    {
        std::lock_guard lock(mutex_);
        for (const std::string& bytes : queue_)
            queued_bytes_ -= bytes.size();
        queue_.clear();
    }
    StopWriter();
    if (to_file_)
        file_.Discard();
}

} // namespace cli
