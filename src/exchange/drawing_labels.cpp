// Pairing a drawing's labels with its points.
#include "exchange/drawing_labels.h"

#include "common/text.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace exchange {
namespace {

// Positions are matched to the millimetre: a cell of that size, and its neighbours, hold
// every text that may lie within a millimetre of a label's place.
constexpr double kCellsPerMetre = 1000.0;
// The extra 1e-9 keeps a text exactly one millimetre away matched when binary rounding makes the
// difference come out slightly above 0.001.
constexpr double kTolerance = 0.001 + 1e-9;

// The layer is part of the key, so a text at the right place on another layer is never found.
struct CellKey {
    std::int64_t e, n;
    std::size_t layer;
    bool operator==(const CellKey&) const = default;
};

struct CellHash {
    std::size_t operator()(const CellKey& key) const {
        std::size_t hash = std::hash<std::int64_t>{}(key.e);
        hash = hash * 1000003u ^ std::hash<std::int64_t>{}(key.n);
        return hash * 1000003u ^ key.layer;
    }
};

// Rounds to the nearest millimetre, so 12.3456 gives cell 12346; the scaled value must fit in 64
// bits.
std::int64_t CellOf(double metres) {
    return static_cast<std::int64_t>(std::llround(metres * kCellsPerMetre));
}

// The ranges decide between one and four bytes; after the lead byte each byte carries six bits.
// U+70B9 takes three: E7 82 B9.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Entries stay in lower case, since IsNameTag lowers the tag before comparing and a capital here
// would never match.
constexpr std::string_view kNameTags[] = {"name",  "pt",     "id",   "point",
                                          "pname", "ptname", "点号", "点名"};

} // namespace

UnusedLabels NamePointsByLabels(std::vector<DrawingPoint>& points,
                                const std::vector<DrawingText>& texts, double label_offset) {
    std::unordered_map<CellKey, std::vector<std::size_t>, CellHash> cells;
    cells.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        cells[{CellOf(texts[i].e), CellOf(texts[i].n), texts[i].layer}].push_back(i);
    std::vector<bool> used(texts.size(), false);
    for (DrawingPoint& point : points) {
        if (point.named)
            continue;
        const double e = point.e + label_offset;
        const std::int64_t cell_e = CellOf(e), cell_n = CellOf(point.n);
        // The size of the list stands for no match; being above every index, it also lets the
        // first candidate pass `i < best`.
        std::size_t best = texts.size();
        // Close positions can round into different cells: 10.0004 falls in 10000 and 10.0006 in
        // 10001. Hence the nine cells, with the exact distance checked afterwards; among the
        // matches the lowest index wins, not the nearest text.
        for (std::int64_t de = -1; de <= 1; ++de)
            for (std::int64_t dn = -1; dn <= 1; ++dn) {
                const auto found = cells.find({cell_e + de, cell_n + dn, point.layer});
                if (found == cells.end())
                    continue;
                for (const std::size_t i : found->second)
                    if (!used[i] && i < best && std::abs(texts[i].e - e) <= kTolerance &&
                        std::abs(texts[i].n - point.n) <= kTolerance)
                        best = i;
            }
        if (best == texts.size())
            continue;
        // Marked at once, so a second point at the same place takes the next text there.
        used[best] = true;
        point.name = texts[best].text;
        point.named = true;
    }
    UnusedLabels unused;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!used[i] && unused.count++ == 0)
            unused.first_entity = texts[i].entity;
    return unused;
}

bool IsNameTag(std::string_view tag) {
    const std::string lower = common::LowerAscii(common::Trim(tag));
    for (const std::string_view name : kNameTags)
        if (lower == name)
            return true;
    return false;
}

std::string DecodeDrawingText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 3) == "\\U+" && i + 7 <= text.size()) {
            std::uint32_t code = 0;
            bool hex = true;
            for (std::size_t k = i + 3; k < i + 7; ++k) {
                const int digit = HexDigit(text[k]);
                hex = hex && digit >= 0;
                code = code * 16 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
            }
            if (hex) {
                AppendUtf8(out, code);
                // Six here and one from the loop step pass the seven bytes of the escape, so
                // \U+0041B becomes AB.
                i += 6;
                continue;
            }
        }
        // A malformed or cut-off escape comes through here byte by byte, beginning with its
        // backslash, and stays as written.
        out += text[i];
    }
    return out;
}

} // namespace exchange
