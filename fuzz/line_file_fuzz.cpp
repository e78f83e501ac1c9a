// Line splitting on arbitrary bytes: joining the lines again gives the text back up to line
// ends. The line stream reads the same bytes, each repeated up to far past the longest line it
// takes (inputs are much shorter than that), and gives the same lines until the first line that
// is too long, where it stops and names that line; read in blocks of whole lines (a few lines
// or as many as a block holds at a time), cut afterwards, it gives them too.
#include "common/line_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Whether a reader that gave the first `index` lines of `split` stopped where it should: at the
// end, or early only at a line too long, which it names.
bool EndedAsSplit(const common::LineStream& reader, const std::vector<std::string>& split,
                  std::size_t index) {
    if (index == split.size())
        return !reader.Failed();
    return reader.Failed() && split[index].size() > common::kMaxLineLength &&
           reader.FailureReason() == "line " + std::to_string(index + 1) + " is longer than " +
                                         std::to_string(common::kMaxLineLength) + " bytes";
}

// The stream's lines of `text`, read from memory through a real stream.
bool StreamMatchesSplit(const std::string& text) {
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (!stream)
        return text.empty();
    common::LineStream reader(stream);
    const std::vector<std::string> split = common::SplitLines(text);
    std::string line;
    std::size_t index = 0;
    bool same = true;
    while (same && reader.Next(line))
        same = index < split.size() && split[index++] == line;
    std::fclose(stream);
    return same && EndedAsSplit(reader, split, index);
}

// The same through NextLines, at most `most` lines a block, each block cut by SplitLineText.
bool BlocksMatchSplit(const std::string& text, std::size_t most) {
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (!stream)
        return text.empty();
    common::LineStream reader(stream);
    const std::vector<std::string> split = common::SplitLines(text);
    std::string block;
    std::vector<std::string_view> lines;
    std::size_t index = 0;
    bool same = true;
    while (same) {
        const std::size_t count = reader.NextLines(block, most);
        if (count == 0)
            break;
        lines.clear();
        common::SplitLineText(block, lines);
        same = count <= most && lines.size() == count;
        for (std::size_t i = 0; same && i < lines.size(); ++i)
            same = index < split.size() && split[index++] == lines[i];
    }
    std::fclose(stream);
    return same && EndedAsSplit(reader, split, index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t content = 0;
    for (char c : text)
        content += c != '\r' && c != '\n';
    std::size_t total = 0;
    for (const auto& line : common::SplitLines(text))
        total += line.size();
    if (total != content)
        __builtin_trap();

    // The first byte says how many times each other byte stands: 1 for most, up to 65535.
    if (size < 2)
        return 0;
    const std::size_t repeat = data[0] < 0xF0 ? 1 : (std::size_t{1} << (data[0] - 0xF0 + 1)) - 1;
    std::string stretched;
    for (std::size_t i = 1; i < size; ++i)
        stretched.append(repeat, static_cast<char>(data[i]));
    if (!StreamMatchesSplit(stretched))
        __builtin_trap();
    // A few lines a block, or as many as a block holds.
    if (!BlocksMatchSplit(stretched, data[1] % 2 ? 1 + data[0] % 7 : size))
        __builtin_trap();
    return 0;
}
