// Text files as lines: read with CR, LF or CR LF line ends (a final line end adds no empty
// line), written with CR LF and no byte-order mark. Lines are content bytes, never decoded.
#pragma once

#include "common/error.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Splits a whole text into its lines.
std::vector<std::string> SplitLines(std::string_view text);

// The lines joined, each followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// No line of any file this program reads comes near this length; a longer one means the input
// is no text file of ours (or has no line ends at all, like a device that never ends), and
// reading it stops there, so memory stays bounded whatever the input holds.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

// How many bytes NextLines gathers before it stops at a line end.
inline constexpr std::size_t kLineBlockBytes = 32 * 1024;

// Reads lines one at a time from an open stream, so a file of any size takes constant memory.
class LineStream {
public:
    explicit LineStream(std::FILE* file) : file_(file) {}
    // The next line into `line`; false at the end of the input, on a read error, or at a line
    // longer than kMaxLineLength.
    bool Next(std::string& line);
    // The next lines into `text` as they stand in the input, each with its line end (the last
    // line of the input may have none), for SplitLineText to cut later: at most `most` lines,
    // and none more once `text` holds kLineBlockBytes. Answers the number of lines: the lines
    // Next would give, up to the end, a read error or a line that is too long (0 once there).
    // Next and NextLines may be mixed; each goes on where the other stopped.
    std::size_t NextLines(std::string& text, std::size_t most);
    // True when reading stopped because of an error rather than the end of the input.
    bool Failed() const { return failed_; }
    // The system's error number of a read error; 0 for a line that is too long.
    int ErrorNumber() const { return error_number_; }
    // Why reading failed, for messages: the system's reason, or "line N is longer than 65536
    // bytes".
    std::string FailureReason() const;

private:
    bool Fill();
    std::size_t TakeWholeLines(std::string& text, std::size_t size, std::size_t most);

    std::FILE* file_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t begin_ = 0, end_ = 0;
    bool skip_lf_ = false; // the previous line ended with CR: a following LF belongs to it
    bool at_end_ = false;
    bool failed_ = false;
    int error_number_ = 0;
    std::size_t line_number_ = 0; // of the line being read, from 1
    std::string crossing_;        // NextLines' line that a buffer's end cuts
};

// The lines of a text NextLines gave, as views into it, appended to `lines`: ended by CR, LF or
// CR LF, and a last line without an end when it is not empty.
void SplitLineText(std::string_view text, std::vector<std::string_view>& lines);

struct ReadLinesResult {
    std::vector<std::string> lines;
    Status error;
};

// Reads a whole file as lines; the error names the file and the system's reason, the line that
// is too long, or the want of memory for a file too large to hold.
ReadLinesResult ReadLineFile(const std::filesystem::path& file);

// Writes the lines with CR LF through the atomic writer.
Status WriteLineFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

} // namespace common
