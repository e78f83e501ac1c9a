// Marking a point line's bytes sixteen at a time.
#include "exchange/point_line_marks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exchange {
namespace {

#if defined(__SSE2__)

std::uint64_t BitsOf(__m128i lanes) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
}

// A byte is at most `bound` when the smaller of the two is the byte: unsigned compares.
__m128i AtMost(__m128i bytes, char bound) {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(bound)), bytes);
}

__m128i Equal(__m128i bytes, char byte) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
}

// What a block is marked for: its text alone, also its control bytes, also the bytes no plain
// decimal holds (only the coordinates' columns need those).
enum class BlockMarking { bmText, bmControl, bmAll };

// The marks of the line's sixteen bytes from `offset` added to `marks`. An overlapped byte gives
// both blocks the same bits. Inlined into each of its four uses, so the constants stay in
// registers.
template <BlockMarking kMarking>
[[gnu::always_inline]] inline void MarkBlock(const char* line, std::size_t offset,
                                             PointLineMarks& marks) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + offset));
    const __m128i blank = AtMost(bytes, ' ');
    marks.text |= (~BitsOf(blank) & 0xFFFF) << offset;
    if constexpr (kMarking != BlockMarking::bmText) {
        const __m128i control = _mm_or_si128(AtMost(bytes, 0x1F), Equal(bytes, 0x7F));
        marks.control |= BitsOf(control) << offset;
    }
    if constexpr (kMarking == BlockMarking::bmAll) {
        // '+' (0x2B) to '9' (0x39) less ',' and '/', and the blank.
        const __m128i from_plus = _mm_sub_epi8(bytes, _mm_set1_epi8('+'));
        const __m128i signs_and_digits = _mm_andnot_si128(
            _mm_or_si128(Equal(bytes, ','), Equal(bytes, '/')), AtMost(from_plus, '9' - '+'));
        const __m128i decimal = _mm_or_si128(signs_and_digits, Equal(bytes, ' '));
        marks.not_decimal |= (~BitsOf(decimal) & 0xFFFF) << offset;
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
