// The record commands of the 记录 menu and the toolbar: Find, Sort, Delete and Clear over the
// grid and the lines. The window starts them through RunCommand (command_gate.h).
#pragma once

#include "desk/point_book.h"

#include <string_view>

namespace desk {

// Find: nothing for an empty search text or when the book has no lines; else FindPointName
// of the trimmed text (content bytes), "当前文件中无此点号。" when not found. Answers the
// row found (the window then focuses the grid), or 0.
int Find(PointBook& book, std::string_view search_text);
// Tries every data row once, starting below the cursor and wrapping past the last row to
// row 1; names compare without regard to the case of letters (ASCII and GB2312's full-width
// Latin, Greek and Cyrillic ones). On a match moves the cursor there (row, then column 0)
// and answers the row; else 0 with the cursor unmoved.
int FindPointName(BookTable& table, std::string_view name);
// Sort: SaveGridToLines, ClearGrid, LoadGridFromLines, panel 1 "总数:" + lines.
void Sort(PointBook& book);
// Delete: asks "确定要删除该记录吗?"; Yes empties the current row, marks the count stale and
// shows "总数:" + (lines - 1). Answers whether the row was emptied.
bool Delete(PointBook& book);
// Clear: ClearGrid, no lines, panel 1 "点号总数:0", cursor to row 1 then column 0.
void Clear(PointBook& book);

} // namespace desk
