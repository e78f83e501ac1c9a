// Job files from arbitrary bytes, opened into the point book as the Open command opens them.
// A coordinate job fills row i + 1 with the fields of line i, for at most 15999 lines; a
// command run from the progress hook during the load changes nothing; rewriting the grid gives
// point lines only, and saving, opening and rewriting that job again gives the same lines.
// Any other extension keeps every line as text. The first input byte picks the extension.
#include "common/line_file.h"
#include "desk/command_gate.h"
#include "desk/job_commands.h"
#include "desk/point_book.h"
#include "desk/record_commands.h"
#include "point_line_check.h"
#include "pointbook/point_line.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using desk::PointBook;
using pointbook::Column;

desk::Prompts SavingTo(const std::filesystem::path& file) {
    desk::Prompts prompts;
    prompts.ChooseFile = [file](const desk::FilePrompt&) {
        return std::optional<desk::FileAnswer>(desk::FileAnswer{file, 1});
    };
    prompts.ShowMessage = [](const desk::MessagePrompt&) { return desk::MessageAnswer::maNo; };
    return prompts;
}

void CheckGridHoldsLines(const PointBook& book) {
    const std::vector<std::string>& lines = book.table.Lines();
    fuzz_check::Require(book.table.RowCount() >= static_cast<int>(lines.size()) + 1,
                        "the grid has a row for every line");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const std::string& line = lines[i];
        fuzz_check::Require(
            book.table.Cell(row, int(Column::coName)) == pointbook::GetPointName(line) &&
                book.table.Cell(row, int(Column::coN)) == pointbook::GetPointN(line) &&
                book.table.Cell(row, int(Column::coE)) == pointbook::GetPointE(line) &&
                book.table.Cell(row, int(Column::coZ)) == pointbook::GetPointZ(line) &&
                book.table.Cell(row, int(Column::coCode)) == pointbook::GetPointCode(line),
            "row i + 1 holds the fields of line i");
    }
}

void CheckCoordinateJob(PointBook& book, const std::vector<std::string>& file_lines,
                        const std::filesystem::path& folder) {
    const std::size_t kept =
        std::min(file_lines.size(), static_cast<std::size_t>(pointbook::kRecordCapacity));
    fuzz_check::Require(book.shown.ShownView() == desk::View::vwGrid && book.job.coordinate_view,
                        "a job file opens in the grid view");
    fuzz_check::Require(
        book.table.Lines().size() == kept &&
            std::equal(book.table.Lines().begin(), book.table.Lines().end(), file_lines.begin()),
        "a job keeps its first 15999 lines as they stand");
    CheckGridHoldsLines(book);
    fuzz_check::Require(book.table.Table().CountRecordRows() <= static_cast<int>(kept),
                        "no more record rows than lines");

    // Save As rewrites the grid into point lines and writes them.
    fuzz_check::Require(desk::SaveAs(book).Done(), "a job in a writable folder is saved");
    const std::vector<std::string> saved = book.table.Lines();
    fuzz_check::Require(saved.size() ==
                            static_cast<std::size_t>(book.table.Table().CountRecordRows()),
                        "the rewrite keeps one line per record row");
    for (const std::string& line : saved)
        fuzz_check::RequireRebuildablePointLine(line);

    PointBook reopened(SavingTo(folder / "again.JPT"), folder);
    fuzz_check::Require(desk::OpenFile(reopened, folder / "saved.JPT").Done(), "a saved job opens");
    reopened.table.SaveGridToLines();
    fuzz_check::Require(reopened.table.Lines() == saved, "a saved job opens to the same records");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::filesystem::path folder = fuzz_check::EmptyScratchFolder("job");
    const bool coordinate_job = (data[0] & 1) == 0;
    const std::filesystem::path file = folder / (coordinate_job ? "job.JPT" : "job.txt");
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz_check::WriteScratchFile(file, bytes);
    const std::vector<std::string> file_lines = common::SplitLines(bytes);

    PointBook book(SavingTo(folder / "saved.JPT"), folder);
    // What a click during the load's repaint would do: every command must do nothing.
    book.table.SetProgressHook([&book] {
        desk::RunCommand(book, desk::Clear);
        book.table.SaveGridToLines();
        (void)desk::RunCommand(book, desk::Open);
    });
    fuzz_check::Require(desk::OpenFile(book, file).Done(), "a readable job file opens");
    book.table.SetProgressHook({});
    if (coordinate_job) {
        CheckCoordinateJob(book, file_lines, folder);
    } else {
        fuzz_check::Require(book.shown.ShownView() == desk::View::vwText &&
                                book.table.Lines() == file_lines,
                            "a text job keeps every line");
    }
    return 0;
}
