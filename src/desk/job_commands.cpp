// New, Open, Save, Save As, the save-changes question and the transfer steps.
#include "desk/job_commands.h"

#include "common/line_file.h"
#include "common/open_file.h"
#include "desk/record_commands.h"
#include "desk/undo_commands.h"
#include "exchange/file_formats.h"
#include "link/sent_texts.h"

namespace desk {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveQuestion = "您要保存对工作文件所作的更改吗？";
constexpr const char* kOpenTitle = "打开";
constexpr const char* kSaveAsTitle = "另存为";

const FileFilter kCoordinateFilter{exchange::kJobFile.caption, exchange::kJobFile.pattern};
const FileFilter kTextFilter{exchange::kTextJobCaption, exchange::kTextJobPattern};

const CommandResult kCancelled{Outcome::ocCancelled, std::nullopt};

CommandResult Failure(common::Error error) {
    return {Outcome::ocFailed, std::move(error)};
}

// Ties the job to a file: Save then writes to this path without a dialog, and the next file dialog
// starts in its folder. Callers do this after the read or write has succeeded, so a failure leaves
// the job with its old file.
void SetJobFile(PointBook& book, const fs::path& file) {
    book.job.path = file;
    book.shown.SetJobName(common::Utf8FromPath(file.filename()));
    book.job.is_new = false;
    book.dialogs.SetJobFolder(file.parent_path());
}

// Records the grid's row rule will not write: rows past 15999, and what Open left out.
long long RecordsPastCapacity(const PointBook& book) {
    long long past = book.job.records_left_out;
    const pointbook::PointTable& table = book.table.Table();
    // Starts one past the last row that is saved and skips rows that hold no record. With 16002
    // rows, rows 16000 and 16001 are looked at; if Open had left out 11 records and both rows are
    // filled, the result is 13.
    for (int row = pointbook::kRecordCapacity + 1; row < table.RowCount(); ++row)
        if (const pointbook::PointRow* cells = table.Row(row);
            cells && pointbook::IsRecordRow(*cells))
            ++past;
    return past;
}

// Nothing is cut without a word: Yes writes the first 15999 records, No stops.
bool AgreeToCut(PointBook& book) {
    const long long lost = RecordsPastCapacity(book);
    if (lost == 0)
        return true;
    const std::string text = "工作文件只能保存前 " + std::to_string(pointbook::kRecordCapacity) +
                             " 条记录，其后的 " + std::to_string(lost) +
                             " 条记录将不被保存。仍要保存吗？";
    // Any answer but Yes counts as No, so closing the box does not cut the job.
    return book.prompts.ShowMessage({text, kTitleConfirm, MessageIcon::miWarning,
                                     MessageButtons::mbYesNo}) == MessageAnswer::maYes;
}

// A file too large to hold is refused before the grid takes it.
common::Status CheckJobSize(const fs::path& file, std::size_t lines) {
    // The limit itself is still accepted; one line more is refused.
    if (lines <= kJobLineLimit)
        return {};
    return common::Error{common::kCannotRead, file,
                         "文件有 " + std::to_string(lines) + " 行，超过可打开的 " +
                             std::to_string(kJobLineLimit) + " 行"};
}

void TellRecordsLeftOut(PointBook& book, long long left_out) {
    book.prompts.ShowMessage({"此工作文件的记录多于 " + std::to_string(pointbook::kRecordCapacity) +
                                  " 条，只显示前 " + std::to_string(pointbook::kRecordCapacity) +
                                  " 条；其后的 " + std::to_string(left_out) + " 条记录未打开。",
                              kTitleInformation, MessageIcon::miInformation, MessageButtons::mbOk});
}

// The common write of Save and SaveAs. The question comes before SaveGridToLines, so a refusal
// leaves the lines as they were.
CommandResult WriteJobFile(PointBook& book, const fs::path& file) {
    if (book.job.coordinate_view && !AgreeToCut(book))
        return kCancelled;
    // In the text view the lines go out as they stand: OpenFile has cleared the grid and put the
    // content into the lines alone.
    if (book.job.coordinate_view)
        book.table.SaveGridToLines();
    // On failure records_left_out keeps its value, so the next attempt warns again about the same
    // records.
    if (common::Status failed = common::WriteLineFile(file, book.table.Lines()))
        return Failure(std::move(*failed));
    if (book.job.coordinate_view)
        book.job.records_left_out = 0; // the file now holds what the grid holds
    return {};
}

} // namespace

// Done tells the caller it may replace the job: nothing was modified, the user chose No, or the
// save succeeded. Callers must stop on any other result and hand it on.
CommandResult QuerySaveChanges(PointBook& book) {
    if (!book.table.Modified())
        return {};
    const MessageAnswer answer = book.prompts.ShowMessage(
        {kSaveQuestion, kTitleInformation, MessageIcon::miQuestion, MessageButtons::mbYesNoCancel});
    switch (answer) {
    // Yes goes through SaveAs and its dialog even when the job already has a file.
    case MessageAnswer::maYes:
        // Unsaved changes are kept unless they really were saved: a cancelled
        // dialog or a failed write stops the calling command.
        return SaveAs(book);
    case MessageAnswer::maNo:
        book.download.LetGo(); // the user drops what was received
        return {};
    case MessageAnswer::maOk:
    case MessageAnswer::maCancel:
        break;
    }
    return kCancelled;
}

CommandResult New(PointBook& book) {
    // An untouched new job is left alone, so repeated New does not raise the job number.
    if (book.job.is_new && !book.table.Modified())
        return {};
    if (CommandResult asked = QuerySaveChanges(book); !asked.Done())
        return asked;
    Clear(book);
    // The number becomes the job's shown name, 1 going to 2 giving "Job2", and SaveAs proposes
    // that name. The empty folder makes the file dialogs fall back to the folder they last used.
    ++book.job.counter;
    book.dialogs.SetJobFolder({});
    book.shown.SetJobName("Job" + std::to_string(book.job.counter));
    book.shown.SetSuffix(TitleSuffix::tsCoordinate);
    book.job.is_new = true;
    book.job.records_left_out = 0;
    // Cleared after Clear has emptied the book, so the empty job raises no save question.
    book.table.SetModified(false);
    book.table.GoToFirstCell();
    if (!book.job.coordinate_view) {
        book.table.ShowGridView();
        book.job.coordinate_view = true;
    }
    StartFreshHistory(book);
    return {};
}

// The save question belongs here and not in OpenFile, which replaces the job without asking.
// Another caller of OpenFile has to ask first.
CommandResult Open(PointBook& book) {
    if (CommandResult asked = QuerySaveChanges(book); !asked.Done())
        return asked;
    const std::optional<FileAnswer> answer =
        book.dialogs.ChooseFile(book.prompts, {FileDialog::fdOpen,
                                               kOpenTitle,
                                               {kCoordinateFilter, kTextFilter},
                                               exchange::kJobDialogExtension,
                                               {}});
    if (!answer)
        return kCancelled;
    return OpenFile(book, answer->path);
}

// Both refusals, unreadable and too large, come before ClearGrid. From there on the old job is
// gone and no step returns a failure.
CommandResult OpenFile(PointBook& book, const fs::path& file) {
    // Read first: a file that cannot be read leaves the current job as it was.
    common::ReadLinesResult read = common::ReadLineFile(file);
    if (read.error)
        return Failure(std::move(*read.error));
    if (common::Status too_large = CheckJobSize(file, read.lines.size()))
        return Failure(std::move(*too_large));
    BookTable& table = book.table;
    table.ClearGrid();
    SetJobFile(book, file);
    book.job.records_left_out = 0;
    // The file's kind decides the view: a coordinate job fills the grid, anything else is shown as
    // text with the grid left empty.
    if (exchange::OpensAs(exchange::kJobFile, file)) {
        table.ShowGridView();
        book.job.coordinate_view = true;
        book.shown.SetSuffix(TitleSuffix::tsCoordinate);
        // The surplus is worked out before the cut: 16010 lines leave 11 out and 15999 in the
        // grid. RecordsPastCapacity adds that number later, so saving over the file asks before
        // those records are lost.
        if (read.lines.size() > static_cast<std::size_t>(pointbook::kRecordCapacity)) {
            book.job.records_left_out =
                static_cast<long long>(read.lines.size()) - pointbook::kRecordCapacity;
            read.lines.resize(pointbook::kRecordCapacity);
            TellRecordsLeftOut(book, book.job.records_left_out);
        }
        table.SetLines(std::move(read.lines));
        table.LoadGridFromLines();
        // Counted from the table because read.lines has been moved into it. The total is therefore
        // the number shown, without the records left out.
        book.shown.SetCountText(CountLabel::clTotal, static_cast<long long>(table.Lines().size()));
        table.GoToFirstCell();
    } else {
        book.job.coordinate_view = false;
        book.shown.SetSuffix(TitleSuffix::tsNone);
        table.SetLines(std::move(read.lines));
        table.ShowTextView();
    }
    // Cleared once the content is in place, so that a job just opened does not raise the save
    // question.
    table.SetModified(false);
    StartFreshHistory(book);
    return {};
}

CommandResult Save(PointBook& book) {
    // A new job has no path to write to, so the user has to choose one.
    if (book.job.is_new)
        return SaveAs(book);
    if (CommandResult written = WriteJobFile(book, book.job.path); !written.Done())
        return written;
    // Reached only after a successful write. A failed or refused one keeps the modified flag, the
    // download and the history as they were, and QuerySaveChanges still asks. SaveAs starts a
    // fresh history at this point, while Save marks the present one as saved.
    book.table.SetModified(false);
    book.download.LetGo();
    MarkHistorySaved(book);
    return {};
}

CommandResult SaveAs(PointBook& book) {
    FileRequest request{FileDialog::fdSave,
                        kSaveAsTitle,
                        {},
                        exchange::kJobDialogExtension,
                        common::PathFromUtf8(book.shown.JobName())};
    // A job in the text view is offered the text entry alone, since it has no grid to save as
    // coordinates.
    if (book.job.coordinate_view)
        request.filters = {kCoordinateFilter, kTextFilter};
    else
        request.filters = {kTextFilter};
    const std::optional<FileAnswer> answer = book.dialogs.ChooseFile(book.prompts, request);
    if (!answer)
        return kCancelled;
    if (CommandResult written = WriteJobFile(book, answer->path); !written.Done())
        return written;
    // The job takes the new name only now, so after a failed write Save still goes to the earlier
    // file.
    SetJobFile(book, answer->path);
    // Follows the view and not the chosen extension: a coordinate job saved as text stays in the
    // grid.
    book.shown.SetSuffix(book.job.coordinate_view ? TitleSuffix::tsCoordinate
                                                  : TitleSuffix::tsNone);
    book.table.SetModified(false);
    book.download.LetGo();
    StartFreshHistory(book);
    return {};
}

// Anything but a single argument with the job extension is ignored and answers Done with the book
// untouched. No save question is asked before the lines are replaced, so call it while there is
// nothing to lose.
CommandResult OpenFromCommandLine(PointBook& book, const std::vector<fs::path>& arguments) {
    // A file manager passes the name as it is stored: ".JPT" in any case.
    if (arguments.size() != 1 ||
        !exchange::IsExtensionOf(exchange::kJobFile,
                                 exchange::FileExtension(arguments[0].string())))
        return {};
    const fs::path file = arguments[0];
    // As in OpenFile, reading and the size check come before the first change to the book.
    common::ReadLinesResult read = common::ReadLineFile(file);
    if (read.error)
        return Failure(std::move(*read.error));
    if (common::Status too_large = CheckJobSize(file, read.lines.size()))
        return Failure(std::move(*too_large));
    book.job.records_left_out = 0;
    book.table.SetLines(std::move(read.lines));
    book.table.LoadGridFromLines();
    SetJobFile(book, file);
    book.job.coordinate_view = true;
    book.shown.SetSuffix(TitleSuffix::tsCoordinate);
    book.shown.SetCountText(CountLabel::clPointTotal,
                            static_cast<long long>(book.table.Lines().size()));
    StartFreshHistory(book);
    return {};
}

// New asks about unsaved changes and empties the job. If the user cancels there, the transfer
// direction stays as it was and receiving must not start.
CommandResult BeginReceive(PointBook& book) {
    if (CommandResult cleared = New(book); !cleared.Done())
        return cleared;
    book.job.transfer_direction = TransferDirection::tdReceive;
    return {};
}

// Expects the received records in the table's lines already. The coordinate view builds the grid
// from them; the other view shows the lines as text.
void ShowReceivedRecords(PointBook& book) {
    BookTable& table = book.table;
    if (book.job.coordinate_view) {
        table.LoadGridFromLines();
        table.ShowGridView();
        book.shown.SetCountText(CountLabel::clTotal, static_cast<long long>(table.Lines().size()));
        table.GoToFirstCell();
        StartFreshHistory(book);
        return;
    }
    table.ShowTextView();
    // Marks the received text as unsaved, so QuerySaveChanges asks before it is replaced.
    table.SetModified(true);
    book.shown.SetTitleSuffix(TitleSuffix::tsMeasurement);
    StartFreshHistory(book);
}

// False means there is nothing to send: the job is in the text view or has no lines. The direction
// is set after both tests, so a refusal leaves it unchanged.
bool BeginSend(PointBook& book) {
    if (!book.job.coordinate_view)
        return false;
    // Has to precede the test for empty lines, and ConfirmSentTexts too reads the lines and not
    // the grid.
    book.table.SaveGridToLines();
    if (book.table.Lines().empty())
        return false;
    book.job.transfer_direction = TransferDirection::tdSend;
    return true;
}

} // namespace desk

namespace desk {

// True lets the sending go on, at once when no text would change. `decode` turns the stored bytes
// of a name or code into text for the box.
bool ConfirmSentTexts(PointBook& book,
                      const std::function<std::string(std::string_view content)>& decode) {
    const instrument_link::SentTextCheck check =
        instrument_link::CheckSentTexts(book.table.Lines());
    if (check.Clean())
        return true;
    std::string text = "全站仪的坐标记录不能保存汉字等字符：" + std::to_string(check.changed) +
                       " 个点名或编码发送后将被改变，例如：\n";
    // `check.changed` gives the full count in the heading, while `check.first` supplies the
    // examples listed here.
    for (const instrument_link::ChangedText& changed : check.first)
        text += decode(changed.original) + " → " + decode(changed.sent) + "\n";
    if (!check.merged.empty()) {
        text += "以下不同的点名将变得相同：\n";
        std::size_t shown = 0;
        for (const auto& merged : check.merged) {
            // Stops the list at the limit: with a limit of 3, the entries met at 0, 1 and 2 are
            // printed and the fourth ends the loop.
            if (shown++ == instrument_link::kChangedTextsShown)
                break;
            // Puts the names that become equal on one line, so A and B both sent as C read "A、B →
            // C".
            std::string originals;
            for (const std::string& original : merged.originals)
                originals += (originals.empty() ? "" : "、") + decode(original);
            text += originals + " → " + decode(merged.sent) + "\n";
        }
    }
    text += "仍要发送吗？";
    // Sending needs an explicit Yes; every other answer stops it.
    return book.prompts.ShowMessage({text, kTitleConfirm, MessageIcon::miQuestion,
                                     MessageButtons::mbYesNo}) == MessageAnswer::maYes;
}

} // namespace desk
