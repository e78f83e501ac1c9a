// Marking a point line's bytes sixteen at a time.
#include "exchange/point_line_marks.h"

#include "common/byte_lanes.h"

namespace exchange {
namespace {

#if defined(__SSE2__)

using common::LaneBits;
using common::LanesAtMost;
using common::LanesEqual;

// What a block is marked for: its text alone, also its control bytes, also the bytes no plain
// decimal holds (only the coordinates' columns need those).
enum class BlockMarking { bmText, bmControl, bmAll };

// The marks of the line's sixteen bytes from `offset` added to `marks`. An overlapped byte gives
// both blocks the same bits. Inlined into each of its four uses, so the constants stay in
// registers.
template <BlockMarking kMarking>
[[gnu::always_inline]] inline void MarkBlock(const char* line, std::size_t offset,
                                             PointLineMarks& marks) {
    const __m128i bytes = common::LoadLanes(line + offset);
    const __m128i blank = LanesAtMost(bytes, ' ');
    marks.text |= (~LaneBits(blank) & 0xFFFF) << offset;
    if constexpr (kMarking != BlockMarking::bmText) {
        const __m128i control = _mm_or_si128(LanesAtMost(bytes, 0x1F), LanesEqual(bytes, 0x7F));
        marks.control |= LaneBits(control) << offset;
    }
    if constexpr (kMarking == BlockMarking::bmAll) {
        // '+' (0x2B) to '9' (0x39) less ',' and '/', and the blank.
        const __m128i from_plus = _mm_sub_epi8(bytes, _mm_set1_epi8('+'));
        const __m128i signs_and_digits =
            _mm_andnot_si128(_mm_or_si128(LanesEqual(bytes, ','), LanesEqual(bytes, '/')),
                             LanesAtMost(from_plus, '9' - '+'));
        const __m128i decimal = _mm_or_si128(signs_and_digits, LanesEqual(bytes, ' '));
        marks.not_decimal |= (~LaneBits(decimal) & 0xFFFF) << offset;
    }
}

#endif

// Four blocks cover the 54 bytes, the last two overlapping.
template <bool kAll> bool MarkLine(std::string_view line, PointLineMarks& marks) {
#if defined(__SSE2__)
    static_assert(pointbook::kPointLineWidth == 54);
    if (line.size() != pointbook::kPointLineWidth)
        return false;
    // The first block holds none of the coordinates' columns (19 to 53).
    constexpr BlockMarking kFirst = kAll ? BlockMarking::bmControl : BlockMarking::bmText;
    constexpr BlockMarking kOthers = kAll ? BlockMarking::bmAll : BlockMarking::bmText;
    PointLineMarks marked;
    MarkBlock<kFirst>(line.data(), 0, marked);
    MarkBlock<kOthers>(line.data(), 16, marked);
    MarkBlock<kOthers>(line.data(), 32, marked);
    MarkBlock<kOthers>(line.data(), 38, marked);
    marks = marked;
    return true;
#else
    (void)line;
    (void)marks;
    return false;
#endif
}

} // namespace

bool MarkPointLine(std::string_view line, PointLineMarks& marks) {
    return MarkLine<true>(line, marks);
}

bool MarkPointLineText(std::string_view line, PointLineMarks& marks) {
    return MarkLine<false>(line, marks);
}

pointbook::PointFields ViewMarkedFields(std::string_view line) {
    PointLineMarks marks;
    if (MarkLine<false>(line, marks))
        return FieldsOfMarks(line, marks);
    return pointbook::ViewPointFields(line);
}

} // namespace exchange
