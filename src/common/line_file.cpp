// Reading and writing text files as lines.
#include "common/line_file.h"

#include "common/atomic_file.h"
#include "common/open_file.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace common {
namespace {

static_assert(std::endian::native == std::endian::little, "LineEndIn reads words as little-endian");
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;

// The high bit of every byte of `word` that is zero, and no other bit.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// The offset of the first CR or LF in `size` bytes, or `size`. Eight bytes a step (bytes in
// memory order are the word's low to high bytes on the little-endian machines we build for):
// lines are short, and every byte of a file passes here.
std::size_t LineEndIn(const char* start, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, start + i, sizeof word);
        const std::uint64_t ends =
            ZeroBytes(word ^ (kOnes * '\n')) | ZeroBytes(word ^ (kOnes * '\r'));
        if (ends != 0)
            return i + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
    }
    while (i < size && start[i] != '\r' && start[i] != '\n')
        ++i;
    return i;
}

} // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool LineStream::Fill() {
    if (at_end_)
        return false;
    const std::size_t count = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    begin_ = 0;
    end_ = count;
    if (count == 0) {
        at_end_ = true;
        if (std::ferror(file_)) {
            failed_ = true;
            error_number_ = errno ? errno : EIO;
        }
        return false;
    }
    return true;
}

std::string LineStream::FailureReason() const {
    if (error_number_ != 0 || !failed_)
        return SystemReason(error_number_ ? error_number_ : EIO);
    return "line " + std::to_string(line_number_) + " is longer than " +
           std::to_string(kMaxLineLength) + " bytes";
}

bool LineStream::Next(std::string& line) {
    line.clear();
    if (failed_)
        return false;
    ++line_number_;
    bool have_text = false;
    for (;;) {
        if (begin_ == end_ && !Fill())
            return have_text; // a last line without a line end
        if (skip_lf_) {
            skip_lf_ = false;
            if (buffer_[begin_] == '\n') {
                ++begin_;
                continue;
            }
        }
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const std::size_t i = LineEndIn(start, available);
        if (line.size() + i > kMaxLineLength) {
            failed_ = at_end_ = true;
            error_number_ = 0;
            line.clear();
            return false;
        }
        line.append(start, i);
        have_text = true;
        if (i == available) {
            begin_ = end_;
            continue;
        }
        skip_lf_ = start[i] == '\r';
        begin_ += i + 1;
        return true;
    }
}

ReadLinesResult ReadLineFile(const std::filesystem::path& file) {
    ReadLinesResult result;
    std::error_code code;
    if (std::filesystem::is_directory(file, code)) {
        result.error = Error{kCannotRead, file, SystemReason(EISDIR)};
        return result;
    }
    std::FILE* stream = OpenFile(file, "rb");
    if (!stream) {
        result.error = Error{kCannotRead, file, SystemReason(errno)};
        return result;
    }
    LineStream reader(stream);
    try {
        std::string line;
        while (reader.Next(line))
            result.lines.push_back(std::move(line));
        if (reader.Failed())
            result.error = Error{kCannotRead, file, reader.FailureReason()};
    } catch (const std::bad_alloc&) {
        std::vector<std::string>().swap(result.lines);
        result.error = Error{kCannotRead, file, "the file is too large to be held in memory"};
    }
    std::fclose(stream);
    return result;
}

Status WriteLineFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    return WriteFileAtomically(file, JoinLines(lines));
}

} // namespace common
