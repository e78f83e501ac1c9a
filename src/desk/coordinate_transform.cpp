// The coordinate transformation's commands.
#include "desk/coordinate_transform.h"

#include "common/open_file.h"
#include "desk/undo_commands.h"
#include "exchange/file_formats.h"
#include "exchange/import_file.h"
#include "exchange/import_formats.h"
#include "exchange/point_transform.h"

namespace desk {

CommonPointFile ReadCommonPointFile(const std::filesystem::path& file) {
    CommonPointFile read;
    const std::string name = common::Utf8FromPath(file);
    const auto formats = exchange::EntriesForFile(exchange::kImportFormats, name);
    if (formats.empty()) {
        read.error = name + ": no point file format has this extension";
        return read;
    }
    exchange::ImportResult imported = exchange::ReadImportFile(file, *formats.front());
    switch (imported.outcome) {
    case exchange::ImportResult::Outcome::ocImported:
        read.point_lines = std::move(imported.point_lines);
        break;
    case exchange::ImportResult::Outcome::ocFormatMismatch:
        read.error = name + ": not a " + formats.front()->file.name + " file";
        break;
    case exchange::ImportResult::Outcome::ocReadFailed:
        read.error = imported.error ? imported.error->Message() : name + ": cannot be read";
        break;
    }
    return read;
}

exchange::CommonPointMatch MatchJobWith(PointBook& book,
                                        const std::vector<std::string>& file_lines) {
    book.table.SaveGridToLines();
    return exchange::MatchCommonPoints(book.table.Lines(), file_lines);
}

CommandResult ApplyTransformToJob(PointBook& book, const exchange::TransformParams& params) {
    const auto made = exchange::PointTransform::FromParams(params);
    if (!made.transform)
        return {Outcome::ocFailed, common::Error{"无法转换坐标", {}, made.error}};
    book.table.SaveGridToLines();
    std::vector<std::string> moved;
    pointbook::NoticeTally notes;
    const std::vector<std::string>& lines = book.table.Lines();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::string error;
        auto line =
            exchange::TransformPointLine(lines[index], *made.transform, index + 1, notes, error);
        if (!line)
            return {Outcome::ocFailed, common::Error{"无法转换坐标", {}, error}};
        moved.push_back(std::move(*line));
    }
    const auto count = static_cast<long long>(moved.size());
    RecordChange(book, EditKind::ekTransform, [&] {
        book.table.ClearGrid();
        book.table.SetLines(std::move(moved));
        book.table.LoadGridFromLines();
        book.shown.SetCountText(CountLabel::clPointTotal, count);
        book.table.GoToFirstCell();
        book.table.SetModified(true);
    });
    // What the point lines could not hold is told, not dropped in silence.
    std::string told;
    const auto& rounded = notes.Of(pointbook::NoticeKind::nkRounded);
    if (rounded.count > 0)
        told += std::to_string(rounded.count) + " 个坐标超过11位，已舍入";
    const auto& replaced = notes.Of(pointbook::NoticeKind::nkOutOfRange);
    if (replaced.count > 0)
        told += (told.empty() ? "" : "\n") + std::to_string(replaced.count) +
                " 个坐标超出 -1000000..10000000，已置为0";
    if (!told.empty())
        book.prompts.ShowMessage(
            {told, kTitleInformation, MessageIcon::miInformation, MessageButtons::mbOk});
    return {};
}

} // namespace desk
