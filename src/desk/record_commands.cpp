// Find, Sort, Delete and Clear.
#include "desk/record_commands.h"

#include "common/text.h"
#include "desk/undo_commands.h"

namespace desk {
namespace {

constexpr const char* kNotFoundMessage = "当前文件中无此点号。";
constexpr const char* kDeleteQuestion = "确定要删除该记录吗?";

// A name with its letters in one case, as the user's locale compares them: ASCII letters and
// GB2312's full-width Latin, Greek and Cyrillic letters (rows A3, A6 and A7, where each small
// letter stands a fixed distance after its capital). Other bytes, and the trail byte of any
// other double-byte character, stay as they are.
std::string FoldLetterCase(std::string_view name) {
    std::string folded = common::UpperAscii(name);
    for (std::size_t i = 0; i + 1 < folded.size(); ++i) {
        const auto lead = static_cast<unsigned char>(folded[i]);
        if (!common::IsLeadByte(lead))
            continue;
        const auto trail = static_cast<unsigned char>(folded[i + 1]);
        int distance = 0;
        if (lead == 0xA3 && trail >= 0xE1 && trail <= 0xFA)
            distance = 0x20; // full-width a-z
        else if (lead == 0xA6 && trail >= 0xC1 && trail <= 0xD8)
            distance = 0x20; // Greek alpha-omega
        else if (lead == 0xA7 && trail >= 0xD1 && trail <= 0xF1)
            distance = 0x30; // Cyrillic a-ya
        folded[i + 1] = static_cast<char>(trail - distance);
        ++i;
    }
    return folded;
}

long long LineCount(const PointBook& book) {
    return static_cast<long long>(book.table.Lines().size());
}

} // namespace

int Find(PointBook& book, std::string_view search_text) {
    if (search_text.empty() || book.table.Lines().empty())
        return 0;
    const int row = FindPointName(book.table, common::Trim(search_text));
    if (row == 0)
        book.prompts.ShowMessage(
            {kNotFoundMessage, kTitleInformation, MessageIcon::miNone, MessageButtons::mbOk});
    return row;
}

int FindPointName(BookTable& table, std::string_view name) {
    const std::string wanted = FoldLetterCase(name);
    const int row_count = table.RowCount();
    int row = table.CurrentRow();
    for (int misses = 0; misses < row_count; ++misses) {
        ++row;
        if (row >= row_count)
            row = 1;
        const std::string& cell = table.Cell(row, static_cast<int>(pointbook::Column::coName));
        if (cell.size() == wanted.size() && FoldLetterCase(cell) == wanted) {
            table.SetCurrentRow(row);
            table.SetCurrentColumn(static_cast<int>(pointbook::Column::coName));
            return row;
        }
    }
    return 0;
}

void Sort(PointBook& book) {
    RecordChange(book, EditKind::ekSort, [&] {
        book.table.SaveGridToLines();
        book.table.ClearGrid();
        book.table.LoadGridFromLines();
        book.shown.SetCountText(CountLabel::clTotal, LineCount(book));
    });
}

bool Delete(PointBook& book) {
    const MessageAnswer answer = book.prompts.ShowMessage(
        {kDeleteQuestion, kTitleConfirm, MessageIcon::miQuestion, MessageButtons::mbYesNo});
    if (answer != MessageAnswer::maYes)
        return false;
    RecordChange(book, EditKind::ekDelete, [&] {
        book.table.ClearCurrentRow();
        book.table.MarkCountStale();
        book.shown.SetCountText(CountLabel::clTotal, LineCount(book) - 1);
    });
    return true;
}

void Clear(PointBook& book) {
    RecordChange(book, EditKind::ekClear, [&] {
        book.table.ClearGrid();
        book.table.ClearLines();
        book.shown.SetCountText(CountLabel::clPointTotal, 0);
        book.table.GoToFirstCell();
    });
}

} // namespace desk
