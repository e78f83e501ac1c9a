// What a CAD drawing says about its points beyond their positions: the name of a POINT is the
// TEXT standing at the label offset beside it (as our own R12 drawing places it), the name of a
// block reference its attribute with a name tag, and text escapes (\U+XXXX) decoded. Pure
// logic on entities already read, so the pairing is the same whoever reads the drawing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A POINT or block reference as read: its position, its layer and (for a block reference with
// a name attribute) its name, UTF-8.
struct DrawingPoint {
    double e = 0, n = 0, z = 0;
    std::size_t layer = 0; // an index into the drawing's layer names
    std::string name;
    bool named = false;     // the name came from an attribute
    std::size_t entity = 0; // 1-based, among the drawing's entities
};

// A TEXT (or MTEXT) as read: its insertion point, layer and text, UTF-8.
struct DrawingText {
    double e = 0, n = 0;
    std::size_t layer = 0;
    std::string text;
    std::size_t entity = 0;
};

// The texts that named no point: how many, and the entity of the first.
struct UnusedLabels {
    std::size_t count = 0;
    std::size_t first_entity = 0;
};

// Gives every unnamed point the text on its layer whose insertion point lies `label_offset`
// east of it (within a millimetre), each text to one point at most, the first in the drawing
// first.
UnusedLabels NamePointsByLabels(std::vector<DrawingPoint>& points,
                                const std::vector<DrawingText>& texts, double label_offset);

// Whether an attribute tag names the point: NAME, PT, ID, POINT, PNAME, PTNAME, 点号, 点名
// (ASCII case ignored).
bool IsNameTag(std::string_view tag);

// The text with the drawing's \U+XXXX escapes turned into the characters they stand for;
// every other byte as it is.
std::string DecodeDrawingText(std::string_view text);

} // namespace exchange
