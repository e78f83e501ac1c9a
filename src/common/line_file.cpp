// Reading and writing text files as lines.
#include "common/line_file.h"

#include "common/atomic_file.h"
#include "common/byte_lanes.h"
#include "common/byte_scan.h"
#include "common/open_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace common {
namespace {

// The offset of the first CR or LF in `size` bytes, or `size`. Eight bytes a step (bytes in
// memory order are the word's low to high bytes on the little-endian machines we build for):
// lines are short, and every byte of a file passes here.
std::size_t LineEndIn(const char* start, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = LoadWord(start + i);
        const std::uint64_t ends = BytesEqual(word, '\n') | BytesEqual(word, '\r');
        if (ends != 0)
            return i + FirstMarked(ends);
    }
    while (i < size && start[i] != '\r' && start[i] != '\n')
        ++i;
    return i;
}

// The offset just past the last CR or LF in `size` bytes, or 0 when there is none.
std::size_t PastLastLineEnd(const char* start, std::size_t size) {
    for (std::size_t i = size; i > 0; --i)
        if (start[i - 1] == '\n' || start[i - 1] == '\r')
            return i;
    return 0;
}

// The line ends in `size` bytes, a CR LF counting once. A block of bytes at a time in a form
// the compiler turns into vector compares: every byte of a large conversion's input passes
// here on the one reading thread, and a block holds at most 128 ends, so its sum fits a byte.
std::size_t CountLineEnds(const char* start, std::size_t size) {
    constexpr std::size_t kBlock = 128;
    std::size_t count = 0, i = 0;
    for (; i + kBlock < size; i += kBlock) {
        std::uint8_t ends = 0;
        for (std::size_t j = i; j < i + kBlock; ++j)
            ends += (start[j] == '\n') + (start[j] == '\r') -
                    ((start[j] == '\r') & (start[j + 1] == '\n'));
        count += ends;
    }
    for (; i < size; ++i)
        count += start[i] == '\n' || (start[i] == '\r' && (i + 1 == size || start[i + 1] != '\n'));
    return count;
}

// The offset just past the `lines`-th line end (a CR LF as one) of `size` bytes that end with a
// line end, or `size` when they hold fewer; `lines` becomes the number passed.
std::size_t PastLineEnds(const char* start, std::size_t size, std::size_t& lines) {
    std::size_t offset = 0, passed = 0;
    for (; passed < lines && offset < size; ++passed) {
        offset += LineEndIn(start + offset, size - offset);
        offset += start[offset] == '\r' && offset + 1 < size && start[offset + 1] == '\n' ? 2 : 1;
    }
    lines = passed;
    return offset;
}

// Fewer lines than this asked of NextLines are found one by one.
constexpr std::size_t kLinesWalked = 64;

} // namespace

#if defined(__SSE2__)
namespace {

// Bits for the CRs and the LFs among the 64 bytes at `bytes`, byte i's as bit i.
struct LineEndMarks {
    std::uint64_t cr = 0, lf = 0;
};
LineEndMarks MarkLineEnds(const char* bytes) {
    LineEndMarks marks;
    for (int part = 0; part < 4; ++part) {
        const __m128i lanes = LoadLanes(bytes + 16 * part);
        marks.cr |= LaneBits(LanesEqual(lanes, '\r')) << (16 * part);
        marks.lf |= LaneBits(LanesEqual(lanes, '\n')) << (16 * part);
    }
    return marks;
}

} // namespace

// The line ends of 64 bytes at a time as a mask of bits, taken lowest first (the LF of a
// CR LF taken out): a converted block's every byte passes here, and its lines are short.
void SplitLineText(std::string_view text, std::vector<std::string_view>& lines) {
    const char* const start = text.data();
    const std::size_t size = text.size();
    std::size_t line = 0;        // where the next line begins
    std::uint64_t cr_before = 0; // the last byte of the 64 before was a CR
    char last[64];
    for (std::size_t chunk = 0; chunk < size; chunk += 64) {
        const char* bytes = start + chunk;
        if (size - chunk < 64) {
            std::memset(last, 0, sizeof last);
            std::memcpy(last, bytes, size - chunk);
            bytes = last;
        }
        const LineEndMarks marks = MarkLineEnds(bytes);
        std::uint64_t ends = (marks.cr | marks.lf) & ~(marks.lf & (marks.cr << 1 | cr_before));
        cr_before = marks.cr >> 63;
        for (; ends != 0; ends &= ends - 1) {
            const std::size_t end = chunk + static_cast<std::size_t>(std::countr_zero(ends));
            lines.emplace_back(start + line, end - line);
            line = end + 1;
            if (start[end] == '\r' && line < size && start[line] == '\n')
                ++line;
        }
    }
    if (line < size)
        lines.emplace_back(start + line, size - line); // a last line without an end
}
#else
void SplitLineText(std::string_view text, std::vector<std::string_view>& lines) {
    const char* const start = text.data();
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t length = LineEndIn(start + offset, text.size() - offset);
        lines.emplace_back(start + offset, length);
        offset += length;
        if (offset == text.size())
            break;
        offset +=
            text[offset] == '\r' && offset + 1 < text.size() && text[offset + 1] == '\n' ? 2 : 1;
    }
}
#endif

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

// The buffer's whole lines, `size` bytes from begin_, into `text`, at most `most` of them;
// answers how many.
std::size_t LineStream::TakeWholeLines(std::string& text, std::size_t size, std::size_t most) {
    const char* start = buffer_.data() + begin_;
    std::size_t lines = most;
    if (most < kLinesWalked) {
        // A few lines asked for are walked, rather than the whole buffer counted.
        size = PastLineEnds(start, size, lines);
    } else if ((lines = CountLineEnds(start, size)) > most) {
        lines = most;
        size = PastLineEnds(start, size, lines);
    }
    text.append(start, size);
    begin_ += size;
    // A CR may end the buffer while its LF waits in the next one.
    skip_lf_ = start[size - 1] == '\r';
    line_number_ += lines;
    return lines;
}

std::size_t LineStream::NextLines(std::string& text, std::size_t most) {
    text.clear();
    std::size_t count = 0;
    while (count < most && text.size() < kLineBlockBytes && !failed_) {
        if (begin_ == end_ && !Fill())
            break;
        if (skip_lf_) {
            skip_lf_ = false;
            if (buffer_[begin_] == '\n') {
                ++begin_;
                continue;
            }
        }
        const std::size_t available = end_ - begin_;
        const std::size_t room = std::min(available, kLineBlockBytes - text.size());
        if (const std::size_t whole = PastLastLineEnd(buffer_.data() + begin_, room)) {
            count += TakeWholeLines(text, whole, most - count);
            continue;
        }
        if (room < available && !text.empty())
            break; // the next line would overfill the block
        // A line that runs on past the buffer (or ends the input without a line end) is read
        // as Next reads it, with its length checked; CR LF keeps it one line whatever follows.
        if (!Next(crossing_))
            break;
        text += crossing_;
        text += "\r\n";
        ++count;
    }
    return count;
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
