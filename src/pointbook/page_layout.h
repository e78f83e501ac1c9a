// The printed pages of the point book in printer device units: the numbered point list under its
// banner (coordinate view) or the lines as they stand (measurement view). The caller measures
// the text; this unit only places rows, so the layout is the same on every device.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pointbook {

enum class PrintLayout {
    plPointList, // coordinate view: banner, column header, numbered point lines
    plTextLines, // measurement view: one printed row per line, nothing added
};

// What the printer reports, in its device units. Page width and height are the printable area.
struct PrintMetrics {
    int row_height = 0;       // text height of "Hi"
    int first_line_width = 0; // text width of the first line; used by the point list only
    int page_width = 0;
    int page_height = 0;
};

// One row to draw with its top-left corner at (left, top). The text is GB2312 bytes, like the
// lines it comes from, banner and header included.
struct PrintRow {
    int left = 0;
    int top = 0;
    std::string text;
    bool operator==(const PrintRow&) const = default;
};

using PrintPage = std::vector<PrintRow>;

inline constexpr int kPrintMargin = 50;    // top margin, and the least bottom margin
inline constexpr int kPrintRowGap = 5;     // added to the row height to give the row pitch
inline constexpr int kTextLinesLeft = 100; // left edge of the measurement text
inline constexpr int kBannerRows = 5;      // banner, column header and an empty row
inline constexpr std::size_t kRecordNumberWidth = 5;

// (page height - 2 margins) / (row height + gap), remainder dropped. Never less than the rows
// the layout needs for one line, so every page carries at least one line of the book.
int RowsPerPage(PrintLayout layout, const PrintMetrics& metrics);

// The left edge of every row of the layout: the point list is centred on the width of its first
// line (measured without the number in front), the text lines start at a fixed edge. Never left
// of the printable area.
int LeftEdge(PrintLayout layout, const PrintMetrics& metrics);

// "<k + 1>" padded with spaces to five characters (none after a longer number), then the line.
std::string MakeRecordRow(std::size_t index, std::string_view line);

// The rows of every page, in drawing order. No lines give no pages.
std::vector<PrintPage> LayOutPrintPages(std::span<const std::string> lines, PrintLayout layout,
                                        const PrintMetrics& metrics);

// The document name of the print job (UTF-8): the layout's prefix and the window caption.
std::string PrintJobTitle(PrintLayout layout, std::string_view caption);

} // namespace pointbook
