// A drawing's points named by their labels and attributes, and its text escapes.
#include "exchange/drawing_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exchange::DrawingPoint;
using exchange::DrawingText;

// A label is sought at its point's easting plus the offset, on the same northing and layer: with
// 0.5 the point (10, 20) looks at (10.5, 20).
TEST(DrawingLabels, NameEachPointByTheTextAtItsLabelOffsetOnItsLayer) {
    const struct {
        const char* name;
        std::vector<DrawingText> texts;
        std::vector<std::string> names; // of the two points, "" for none
        std::size_t unused;
        // Entity number, the last value in a text's braces, of the first text no point took; 0
        // when none is left. In the height label case entity 3 lies 1.5 below the label's place
        // and is left over, while entity 4 names the point.
        std::size_t first_unused;
    } cases[] = {
        {"each its own", {{10.5, 20, 0, "A", 3}, {30.5, 40, 0, "B", 4}}, {"A", "B"}, 0, 0},
        {"within a millimetre", {{10.5009, 19.9991, 0, "A", 3}}, {"A", ""}, 0, 0},
        {"more than a millimetre off", {{10.502, 20, 0, "A", 3}}, {"", ""}, 1, 3},
        {"on another layer", {{10.5, 20, 1, "A", 3}}, {"", ""}, 1, 3},
        {"a height label below",
         {{10.5, 18.5, 0, "12.5", 3}, {10.5, 20, 0, "A", 4}},
         {"A", ""},
         1,
         3},
        {"two at one place: the first, the other left",
         {{10.5, 20, 0, "A", 3}, {10.5, 20, 0, "A2", 4}},
         {"A", ""},
         1,
         4},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because the call writes the names into the points.
        std::vector<DrawingPoint> points{{10, 20, 1.5, 0, "", false, 1},
                                         {30, 40, 2.5, 0, "", false, 2}};
        // The tolerance shows in the cases: 10.5009 is 0.0009 off and matches, 10.502 is 0.002 off
        // and does not.
        const exchange::UnusedLabels unused = exchange::NamePointsByLabels(points, c.texts, 0.5);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i].name, c.names[i]) << c.name << " point " << i;
        EXPECT_EQ(unused.count, c.unused) << c.name;
        EXPECT_EQ(unused.first_entity, c.first_unused) << c.name;
    }
}

TEST(DrawingLabels, KeepANameFromAnAttributeAndTellNameTags) {
    // The true goes with a name the point already has, so a label exactly at its place must be
    // counted unused and not replace P7.
    std::vector<DrawingPoint> points{{10, 20, 0, 0, "P7", true, 1}};
    const std::vector<DrawingText> texts{{10.5, 20, 0, "LABEL", 2}};
    EXPECT_EQ(exchange::NamePointsByLabels(points, texts, 0.5).count, 1u);
    EXPECT_EQ(points[0].name, "P7");
    for (const char* tag : {"NAME", "name", "PT", "ID", "POINT", "PTNAME", "点号", "点名"})
        EXPECT_TRUE(exchange::IsNameTag(tag)) << tag;
    // The whole tag has to match: NAMES is refused although it begins with NAME.
    for (const char* tag : {"HEIGHT", "CODE", "NAMES", ""})
        EXPECT_FALSE(exchange::IsNameTag(tag)) << tag;
}

TEST(DrawingLabels, DecodeUnicodeEscapesAndKeepEverythingElse) {
    // An escape takes exactly four hex digits, so in \U+70b91 the last 1 stays a plain character.
    // The result is UTF-8: U+00E9 becomes the bytes C3 A9.
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"\\U+63a7\\U+5236\\U+70b91", "控制点1"},
        {"P\\U+00e9", "P\xC3\xA9"},
        {"\\U+63A", "\\U+63A"},   // too short
        {"\\U+63xz", "\\U+63xz"}, // no hex digits
        {"%%c12 \\P", "%%c12 \\P"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::DecodeDrawingText(c.text), c.decoded) << c.text;
}

} // namespace
