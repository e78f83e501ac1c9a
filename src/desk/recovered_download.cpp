// Finding and reopening the recovery files of downloads.
#include "desk/recovered_download.h"

#include "common/line_file.h"
#include "common/open_file.h"
#include "desk/job_commands.h"
#include "pointbook/point_line.h"

#include <algorithm>

namespace desk {
namespace fs = std::filesystem;

CommandResult OfferRecoveredDownload(PointBook& book, const fs::path& file) {
    MessagePrompt question;
    question.text =
        "上次接收的数据没有保存，已保留在：\n" + common::Utf8FromPath(file) + "\n现在打开吗？";
    question.title = kTitleInformation;
    question.icon = MessageIcon::miQuestion;
    question.buttons = MessageButtons::mbYesNo;
    if (book.prompts.ShowMessage(question) != MessageAnswer::maYes)
        return {};
    common::ReadLinesResult read = common::ReadLineFile(file);
    if (read.error)
        return {Outcome::ocFailed, std::move(read.error)};
    if (CommandResult cleared = BeginReceive(book); !cleared.Done())
        return cleared;
    // Coordinate records are point lines of one width; measurement text has lines of any.
    book.job.coordinate_view =
        std::all_of(read.lines.begin(), read.lines.end(), [](const std::string& line) {
            return line.size() == pointbook::kPointLineWidth;
        });
    for (const std::string& line : read.lines)
        book.table.AppendLine(line);
    book.table.SetModified(true);
    ShowReceivedRecords(book);
    // A second crash before Save finds the same file again; one that cannot be held stays too.
    (void)book.download.Adopt(file);
    return {};
}

} // namespace desk
