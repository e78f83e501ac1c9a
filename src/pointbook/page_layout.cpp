// Placement of the printed rows of the point book.
#include "pointbook/page_layout.h"

#include <algorithm>
#include <cstdio>

namespace pointbook {

namespace {

const std::string kAsteriskRow(58, '*');
// "全站仪坐标记录文件" in GB2312: 18 bytes, so each banner row is 58 bytes wide.
const std::string kBannerTitle = "\xC8\xAB\xD5\xBE\xD2\xC7\xD7\xF8\xB1\xEA\xBC\xC7\xC2\xBC\xCE"
                                 "\xC4\xBC\xFE";
const std::string kFirstPageTitleRow = std::string(18, ' ') + kBannerTitle + std::string(22, ' ');
const std::string kLaterPageTitleRow =
    "*" + std::string(17, ' ') + kBannerTitle + std::string(21, ' ') + "*";
const std::string kColumnHeader = "NO.  PT      CODE      N           E           Z";

enum class BannerKind { bkFirstPage, bkLaterPage };

int RowPitch(const PrintMetrics& metrics) {
    return std::max(metrics.row_height, 0) + kPrintRowGap;
}

int RowTop(int row, const PrintMetrics& metrics) {
    return kPrintMargin + row * RowPitch(metrics);
}

void AddBanner(PrintPage& page, BannerKind kind, int left, const PrintMetrics& metrics) {
    const std::string& title =
        kind == BannerKind::bkFirstPage ? kFirstPageTitleRow : kLaterPageTitleRow;
    const std::string* rows[kBannerRows] = {&kAsteriskRow, &title, &kAsteriskRow, &kColumnHeader,
                                            nullptr};
    for (int row = 0; row < kBannerRows; ++row)
        page.push_back({left, RowTop(row, metrics), rows[row] ? *rows[row] : std::string()});
}

} // namespace

int RowsPerPage(PrintLayout layout, const PrintMetrics& metrics) {
    const int rows = (metrics.page_height - 2 * kPrintMargin) / RowPitch(metrics);
    // A page too short for one line of the book would otherwise never be full, and every
    // further row would land below it.
    const int least = layout == PrintLayout::plPointList ? kBannerRows + 1 : 1;
    return std::max(rows, least);
}

int LeftEdge(PrintLayout layout, const PrintMetrics& metrics) {
    if (layout == PrintLayout::plTextLines)
        return kTextLinesLeft;
    // A first line wider than the page would push the point names off its left side.
    return std::max((metrics.page_width - metrics.first_line_width) / 2 - 5, 0);
}

std::string MakeRecordRow(std::size_t index, std::string_view line) {
    char number[32];
    std::snprintf(number, sizeof number, "%-*zu", static_cast<int>(kRecordNumberWidth), index + 1);
    std::string row = number;
    row.append(line);
    return row;
}

std::vector<PrintPage> LayOutPrintPages(std::span<const std::string> lines, PrintLayout layout,
                                        const PrintMetrics& metrics) {
    std::vector<PrintPage> pages;
    if (lines.empty())
        return pages;
    const bool point_list = layout == PrintLayout::plPointList;
    const int rows_per_page = RowsPerPage(layout, metrics);
    const int left = LeftEdge(layout, metrics);
    const int first_row = point_list ? kBannerRows : 0;

    pages.emplace_back();
    if (point_list)
        AddBanner(pages.back(), BannerKind::bkFirstPage, left, metrics);
    int row = first_row;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (row == rows_per_page) {
            pages.emplace_back();
            if (point_list)
                AddBanner(pages.back(), BannerKind::bkLaterPage, left, metrics);
            row = first_row;
        }
        pages.back().push_back(
            {left, RowTop(row, metrics), point_list ? MakeRecordRow(k, lines[k]) : lines[k]});
        ++row;
    }
    return pages;
}

std::string PrintJobTitle(PrintLayout layout, std::string_view caption) {
    std::string title = layout == PrintLayout::plPointList ? "打印全站仪坐标文件" : "打印文件";
    title.append(caption);
    return title;
}

} // namespace pointbook
