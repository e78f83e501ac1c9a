// The import and export commands over a point book with scripted prompts: the dialogs they
// show, the reader or writer chosen by the dialog's entry, the state left after success, after
// a cancel and after each failure.
#include "desk/command_gate.h"
#include "desk/dropped_files.h"
#include "desk/exchange_commands.h"
#include "desk/gis_export.h"
#include "desk/job_commands.h"
#include "desk/undo_commands.h"

#include "common/line_file.h"
#include "exchange/case_name.h"
#include "exchange/content_decoder.h"
#include "pointbook/point_line.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using desk::ExportPointFile;
using desk::ImportPointFile;
using desk::MessageAnswer;
using desk::Outcome;
using pointbook::MakePointLine;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const std::vector<std::string> kPreviousJob = {
    MakePointLine("OLD1", "A", "1.000", "2.000", "3.000"),
    MakePointLine("OLD2", "B", "4.000", "5.000", "6.000"),
};

class ExchangeCommand : public testing::Test {
protected:
    ExchangeCommand() {
        fs::create_directories(current());
        fs::create_directories(program());
    }

    // The book holding `lines` in both forms, as after opening a job file.
    void HoldJob(const std::vector<std::string>& lines) {
        const fs::path job = folder / "old.JPT";
        WriteBytes(job, common::JoinLines(lines));
        ASSERT_TRUE(desk::OpenFile(book, job).Done());
        ASSERT_FALSE(book.job.is_new);
    }
    fs::path current() const { return folder / "current"; }
    fs::path program() const { return folder / "program"; }
    desk::ExportSettings Settings() const {
        return {current(), program(), exchange_testing::DecodeContent};
    }
    // The grid's record rows as (name, N, E, Z, code) per row 1..count.
    std::vector<std::string> Row(int row) const {
        std::vector<std::string> cells;
        for (int column = 0; column < 5; ++column)
            cells.push_back(book.table.Cell(row, column));
        return cells;
    }

    testing_support::TempDir folder;
    testing_support::ScriptedPrompts prompts;
    desk::PointBook book{prompts.Make(), folder.path()};
};

// The dialog's entries as one filter text, "caption|pattern|caption|pattern...".
std::string FilterText(const desk::FilePrompt& dialog) {
    std::string text;
    for (const desk::FileFilter& filter : dialog.filters)
        text += (text.empty() ? "" : "|") + filter.description + "|" + filter.pattern;
    return text;
}

const std::string kImportFilter =
    "拓普康 GTS700/600/800 Points(*.pts)|*.pts|SCS2002 坐标文件(*.dat)|*.dat|SV300坐标文件(*.dat)|"
    "*.dat|CASS5.X文件(*.DAT)|*.DAT|文本文件(逗号分隔)(*.TXT)|*.TXT";

// ---- Import ----

TEST_F(ExchangeCommand, ImportShowsTheOpenDialogWithFiveEntries) {
    prompts.CancelFile();
    EXPECT_EQ(ImportPointFile(book).outcome, Outcome::ocCancelled);
    ASSERT_EQ(prompts.files.size(), 1u);
    const desk::FilePrompt& dialog = prompts.files[0];
    EXPECT_EQ(dialog.dialog, desk::FileDialog::fdOpen);
    EXPECT_EQ(dialog.title, "导入");
    EXPECT_EQ(dialog.default_extension, "*.pts");
    EXPECT_FALSE(dialog.proposed_name);
    EXPECT_FALSE(dialog.ask_overwrite);
    EXPECT_EQ(FilterText(dialog), kImportFilter);
}

struct ImportCase {
    const char* what;
    int filter_index;
    std::string file;
    std::vector<std::string> lines;
};
std::ostream& operator<<(std::ostream& out, const ImportCase& c) {
    return out << c.what;
}

class ImportsByEntry : public ExchangeCommand, public testing::WithParamInterface<ImportCase> {};

TEST_P(ImportsByEntry, ReplacesTheBookAndMakesANewJob) {
    HoldJob(kPreviousJob);
    const std::string title = book.shown.Title();
    const std::string job_name = book.shown.JobName();
    WriteBytes(folder / "in", GetParam().file);
    prompts.AcceptFile(folder / "in", GetParam().filter_index);

    ASSERT_TRUE(ImportPointFile(book).Done());

    EXPECT_EQ(book.table.Lines(), GetParam().lines);
    const std::string& first = GetParam().lines[0];
    EXPECT_EQ(Row(1),
              (std::vector<std::string>{pointbook::GetPointName(first), pointbook::GetPointN(first),
                                        pointbook::GetPointE(first), pointbook::GetPointZ(first),
                                        pointbook::GetPointCode(first)}));
    EXPECT_EQ(Row(static_cast<int>(GetParam().lines.size()) + 1),
              std::vector<std::string>(5)); // the previous job's second row is gone
    EXPECT_EQ(book.shown.PanelText(1), "点号总数:" + std::to_string(GetParam().lines.size()));
    EXPECT_EQ(book.table.CurrentRow(), 1);
    EXPECT_EQ(book.table.CurrentColumn(), 0);
    EXPECT_TRUE(book.job.is_new);
    EXPECT_EQ(book.shown.Title(), title);
    EXPECT_EQ(book.shown.JobName(), job_name);
    EXPECT_TRUE(prompts.messages.empty());
}

const ImportCase kImports[] = {
    {"pts",
     1,
     "P1,120.456,350.123,45.600,TREE\r\n",
     {MakePointLine("P1", "TREE", "350.123", "120.456", "45.600")}},
    {"scs2002",
     2,
     "1\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.6\r\nE",
     {MakePointLine("P1", "TREE", "350.123", "120.456", "45.600")}},
    {"sv300",
     3,
     "7,P1,TREE,350.123,120.456,45.600\r\n",
     {MakePointLine("P1", "TREE", "350.123", "120.456", "45.600")}},
    {"cass",
     4,
     "P1,TREE,120.456,350.123,45.600\r\n",
     {MakePointLine("P1", "TREE", "350.123", "120.456", "45.600")}},
    {"comma text",
     5,
     "P1,TREE,350.123,120.456,45.600",
     {MakePointLine("P1", "TREE", "350.123", "120.456", "45.600")}},
    {"blank lines count as records",
     5,
     "P1,A,1,2,3\r\n\r\nP3,C,7,8,9\r\n",
     {MakePointLine("P1", "A", "1", "2", "3"), MakePointLine("", "", "0", "0", "0"),
      MakePointLine("P3", "C", "7", "8", "9")}},
    {"GB2312 names",
     5,
     "\xB5\xE3\xD2\xBB,\xCA\xF7,1,2,3\r\n",
     {MakePointLine("\xB5\xE3\xD2\xBB", "\xCA\xF7", "1", "2", "3")}},
};
INSTANTIATE_TEST_SUITE_P(Entries, ImportsByEntry, testing::ValuesIn(kImports),
                         exchange_testing::CaseName<ImportCase>);

TEST_F(ExchangeCommand, ImportKeepsTheFirst15999Lines) {
    std::string file;
    for (int i = 0; i < 20000; ++i)
        file += "P" + std::to_string(i) + ",C,1,2,3\r\n";
    WriteBytes(folder / "big.TXT", file);
    prompts.AcceptFile(folder / "big.TXT", 5);
    ASSERT_TRUE(ImportPointFile(book).Done());
    EXPECT_EQ(book.table.Lines().size(), 15999u);
    EXPECT_EQ(book.shown.PanelText(1), "点号总数:15999");
    EXPECT_EQ(book.table.Cell(15999, 0), "P15998");
}

TEST_F(ExchangeCommand, ImportStopsSilentlyWhenTheSaveQuestionIsCancelled) {
    HoldJob(kPreviousJob);
    book.table.SetModified(true);
    prompts.Answer(MessageAnswer::maCancel);
    EXPECT_EQ(ImportPointFile(book).outcome, Outcome::ocCancelled);
    EXPECT_TRUE(prompts.files.empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "您要保存对工作文件所作的更改吗？");
    EXPECT_EQ(book.table.Lines(), kPreviousJob);
    EXPECT_EQ(book.table.Cell(1, 0), "OLD1");
    EXPECT_TRUE(book.table.Modified());
}

TEST_F(ExchangeCommand, ImportGoesOnAfterNoInTheSaveQuestion) {
    HoldJob(kPreviousJob);
    book.table.SetModified(true);
    WriteBytes(folder / "a.pts", "P1,1,2,3,C\r\n");
    prompts.Answer(MessageAnswer::maNo);
    prompts.AcceptFile(folder / "a.pts", 1);
    ASSERT_TRUE(ImportPointFile(book).Done());
    EXPECT_EQ(book.table.Cell(1, 0), "P1");
    EXPECT_TRUE(prompts.Exhausted());
}

TEST_F(ExchangeCommand, ImportChangesNothingWhenTheDialogIsCancelled) {
    HoldJob(kPreviousJob);
    const std::string panel = book.shown.PanelText(1);
    prompts.CancelFile();
    EXPECT_EQ(ImportPointFile(book).outcome, Outcome::ocCancelled);
    EXPECT_EQ(book.table.Lines(), kPreviousJob);
    EXPECT_EQ(book.table.Cell(2, 0), "OLD2");
    EXPECT_EQ(book.shown.PanelText(1), panel);
    EXPECT_FALSE(book.job.is_new);
}

// A rejected file leaves the grid and the lines agreeing on the job as it was, an edit not yet
// written back included, so the Save that follows writes the job's records and not an empty grid.
TEST_F(ExchangeCommand, ImportOfAMismatchedScsFileWarnsAndLeavesTheJobAsItWas) {
    HoldJob(kPreviousJob);
    book.table.SetCell(2, 1, "44");
    book.table.SetModified(true);
    const std::string panel = book.shown.PanelText(1);
    WriteBytes(folder / "bad.dat", "03\r\nP\r\nC\r\n1\r\n2\r\n3\r\nE\r\n");
    prompts.AcceptFile(folder / "bad.dat", 2);
    prompts.Answer(MessageAnswer::maNo); // the save-changes question

    EXPECT_TRUE(ImportPointFile(book).Done());

    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, "数据格式不符，无法导入！");
    EXPECT_EQ(prompts.messages[1].title, "警告");
    EXPECT_EQ(prompts.messages[1].icon, desk::MessageIcon::miWarning);
    EXPECT_EQ(prompts.messages[1].buttons, desk::MessageButtons::mbOk);
    EXPECT_EQ(book.table.Lines(), kPreviousJob);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"OLD1", "1.000", "2.000", "3.000", "A"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"OLD2", "44", "5.000", "6.000", "B"}));
    EXPECT_EQ(book.shown.PanelText(1), panel);
    EXPECT_FALSE(book.job.is_new);
    EXPECT_TRUE(book.table.Modified());

    ASSERT_TRUE(desk::Save(book).Done());
    EXPECT_EQ(
        ReadBytes(folder / "old.JPT"),
        common::JoinLines({kPreviousJob[0], MakePointLine("OLD2", "B", "44", "5.000", "6.000")}));
}

TEST_F(ExchangeCommand, ImportOfAnUnreadableFileWarnsThenAnswersTheErrorAndKeepsTheJob) {
    HoldJob(kPreviousJob);
    const std::string panel = book.shown.PanelText(1);
    prompts.AcceptFile(folder / "missing.pts", 1);

    const desk::CommandResult result = ImportPointFile(book);

    EXPECT_EQ(result.outcome, Outcome::ocFailed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->file, folder / "missing.pts");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "导入错误！");
    EXPECT_EQ(prompts.messages[0].title, "警告");
    EXPECT_EQ(prompts.messages[0].icon, desk::MessageIcon::miWarning);
    EXPECT_EQ(book.table.Lines(), kPreviousJob);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"OLD1", "1.000", "2.000", "3.000", "A"}));
    EXPECT_EQ(book.shown.PanelText(1), panel);
    EXPECT_FALSE(book.job.is_new);
}

// ---- Export ----

const std::string kDefaultName = "\xD7\xD4\xB6\xA8\xD2\xE5\xCA\xFD\xBE\xDD\xB8\xF1\xCA\xBD";

TEST(ContentDecoder, DecodesTheDefaultFormatName) {
    EXPECT_EQ(exchange_testing::DecodeContent(kDefaultName), "自定义数据格式");
}

TEST_F(ExchangeCommand, ExportShowsTheSaveDialogWithTheDefaultSeventhEntry) {
    prompts.CancelFile();
    EXPECT_EQ(ExportPointFile(book, Settings()).outcome, Outcome::ocCancelled);
    ASSERT_EQ(prompts.files.size(), 1u);
    const desk::FilePrompt& dialog = prompts.files[0];
    EXPECT_EQ(dialog.dialog, desk::FileDialog::fdSave);
    EXPECT_EQ(dialog.title, "导出为");
    EXPECT_EQ(dialog.default_extension, "*.pts");
    EXPECT_EQ(dialog.proposed_name, fs::path("Job1.pts")); // the job's name, the entry's extension
    EXPECT_TRUE(dialog.ask_overwrite);                     // exporting twice to one name asks first
    EXPECT_EQ(FilterText(dialog),
              kImportFilter + "|AutoCAD DXF 文件(*.DXF)|*.DXF" + "|自定义数据格式(自定义)|*.dat");
    EXPECT_EQ(testing_support::CountEntries(folder.path()), 2); // nothing written
}

TEST_F(ExchangeCommand, ExportProposesTheCurrentJobsNameNeverAnEarlierJobsFile) {
    // An earlier job saved as recovered.JPT, then another job opened.
    prompts.AcceptFile(folder / "recovered.JPT", 1);
    ASSERT_TRUE(desk::SaveAs(book).Done());
    HoldJob({pointbook::MakePointLine("P1", "C", "1", "2", "3")});
    struct Case {
        int entry;
        const char* proposed;
    } cases[] = {{1, "old.pts"}, {5, "old.TXT"}, {6, "old.DXF"}};
    for (const Case& export_case : cases) {
        SCOPED_TRACE(export_case.proposed);
        prompts.AcceptFile(folder / "unused", export_case.entry);
        prompts.CancelFile();
        ExportPointFile(book, Settings()); // chooses the entry, the next one proposes for it
        ExportPointFile(book, Settings());
        EXPECT_EQ(prompts.files.back().proposed_name, fs::path(export_case.proposed));
    }
    EXPECT_EQ(testing_support::ReadBytes(folder / "recovered.JPT"), "");
}

TEST_F(ExchangeCommand, ExportOffersTheStoredUserFormat) {
    WriteBytes(current() / "Commpara", "[UserDefFormat1]\r\nDefName=\xD7\xD4\xB6\xA8\xD2\xE5"
                                       "A\r\nDefFileExt=csv\r\nDefOrderWord=401231\r\n");
    prompts.CancelFile();
    ExportPointFile(book, Settings());
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].filters.back().description, "自定义A(自定义)");
    EXPECT_EQ(prompts.files[0].filters.back().pattern, "*.csv");
    EXPECT_EQ(prompts.files[0].default_extension, "*.pts");
}

TEST_F(ExchangeCommand, ExportWithoutAUserExtensionOffersAnyFileAndNoDefaultExtension) {
    WriteBytes(program() / "Commpara",
               "[UserDefFormat1]\r\nDefName=Mine\r\nDefFileExt=\r\nDefOrderWord=012340\r\n");
    prompts.CancelFile();
    ExportPointFile(book, Settings());
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].filters.back().description, "Mine(自定义)");
    EXPECT_EQ(prompts.files[0].filters.back().pattern, "*.*");
    EXPECT_EQ(prompts.files[0].default_extension, "");
}

TEST_F(ExchangeCommand, ExportFallsBackToTheDefaultsOnAnInvalidDefinition) {
    WriteBytes(current() / "Commpara",
               "[UserDefFormat1]\r\nDefName=Mine\r\nDefFileExt=\r\nDefOrderWord=01234\r\n");
    HoldJob({MakePointLine("P1", "TREE", "350.123", "120.456", "45.600")});
    prompts.AcceptFile(folder / "out.dat", 7);
    ASSERT_TRUE(ExportPointFile(book, Settings()).Done());
    EXPECT_EQ(prompts.files[0].filters.back().description, "自定义数据格式(自定义)");
    EXPECT_EQ(ReadBytes(folder / "out.dat"), "P1,350.123,120.456,45.600,TREE\r\n");
}

struct ExportCase {
    const char* what;
    int filter_index;
    std::string bytes;
};
std::ostream& operator<<(std::ostream& out, const ExportCase& c) {
    return out << c.what;
}

class ExportsByEntry : public ExchangeCommand, public testing::WithParamInterface<ExportCase> {};

TEST_P(ExportsByEntry, WritesTheGridsRecordsAndLeavesTheJob) {
    WriteBytes(current() / "Commpara",
               "[UserDefFormat1]\r\nDefName=Mine\r\nDefFileExt=csv\r\nDefOrderWord=401231\r\n");
    HoldJob({MakePointLine("P1", "TREE", "350.123", "120.456", "45.600"),
             MakePointLine("P2", "", "1", "2", "3")});
    // Edits that live only in the grid until the export rewrites the lines: a changed Z, an
    // emptied Z and a half-typed row that is no record.
    book.table.SetCell(1, 3, "45.7");
    book.table.SetCell(2, 3, "");
    book.table.SetCell(3, 0, "HALF");
    book.table.SetModified(true);
    const std::string title = book.shown.Title();
    const std::string job_name = book.shown.JobName();
    prompts.AcceptFile(folder / "out", GetParam().filter_index);

    ASSERT_TRUE(ExportPointFile(book, Settings()).Done());

    EXPECT_EQ(ReadBytes(folder / "out"), GetParam().bytes);
    EXPECT_EQ(book.table.Lines().size(), 2u);
    EXPECT_EQ(book.shown.Title(), title);
    EXPECT_EQ(book.shown.JobName(), job_name);
    EXPECT_FALSE(book.job.is_new);
    EXPECT_TRUE(book.table.Modified());
    EXPECT_TRUE(prompts.messages.empty());
}

const ExportCase kExports[] = {
    {"pts", 1, "P1,120.456,350.123,45.7,TREE\r\nP2,2,1,0.000,\r\n"},
    {"scs2002", 2,
     "2\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.7\r\nP2\r\n\r\n1\r\n2\r\n0.000\r\nE"},
    {"sv300", 3, "1,P1,TREE,350.123,120.456,45.7\r\n2,P2,,1,2,0.000\r\n"},
    {"cass", 4, "P1,TREE,120.456,350.123,45.7\r\nP2,,2,1,0.000\r\n"},
    {"comma text", 5, "P1,TREE,350.123,120.456,45.7\r\nP2,,1,2,0.000\r\n"},
    {"dxf", 6,
     "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
     "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n120.456\r\n20\r\n350.123\r\n30\r\n45.7\r\n"
     "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n120.456\r\n20\r\n350.123\r\n30\r\n45.7\r\n40\r\n0."
     "2\r\n1\r\nP1\r\n"
     "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n2\r\n20\r\n1\r\n30\r\n0.000\r\n"
     "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n2\r\n20\r\n1\r\n30\r\n0.000\r\n40\r\n0.2\r\n1\r\nP2\r\n"
     "0\r\nENDSEC\r\n0\r\nEOF"},
    {"user format", 7, "1,TREE,P1,350.123,120.456,45.7\r\n2,,P2,1,2,0.000\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Entries, ExportsByEntry, testing::ValuesIn(kExports),
                         exchange_testing::CaseName<ExportCase>);

TEST_F(ExchangeCommand, ExportOfAnEmptyBookWritesAnEmptyFile) {
    prompts.AcceptFile(folder / "empty.pts", 1);
    ASSERT_TRUE(ExportPointFile(book, Settings()).Done());
    EXPECT_EQ(ReadBytes(folder / "empty.pts"), "");
}

TEST_F(ExchangeCommand, AFailedExportReportsTheErrorAndKeepsTheOldFile) {
    HoldJob(kPreviousJob);
    WriteBytes(folder / "plain", "not a folder");
    // A directory cannot be replaced by the export, nor can a file be made inside a file.
    fs::create_directories(folder / "taken.pts");
    for (const fs::path& target : {folder / "taken.pts", folder / "plain" / "x.pts"}) {
        prompts.AcceptFile(target, 1);
        const desk::CommandResult result = ExportPointFile(book, Settings());
        EXPECT_EQ(result.outcome, Outcome::ocFailed) << target;
        ASSERT_TRUE(result.error) << target;
        EXPECT_FALSE(result.error->Message().empty());
    }
    EXPECT_TRUE(fs::is_directory(folder / "taken.pts"));
    EXPECT_EQ(ReadBytes(folder / "plain"), "not a folder");
}

TEST_F(ExchangeCommand, ImportAndExportClickedDuringARewriteDoNothing) {
    // A Save rewrites 1200 records and repaints once 1000 lines are written. An export clicked
    // then would write those 1000 lines as the whole book; an import would replace the book
    // under the rewrite.
    struct Case {
        const char* what;
        fs::path chosen; // what the dialog would answer, were it shown
        int filter_index;
        std::function<desk::CommandResult(desk::PointBook&)> click;
    };
    const desk::ExportSettings settings = Settings();
    WriteBytes(folder / "in.TXT", "NEW,C,1,2,3\r\n");
    const Case cases[] = {
        {"export", folder / "out.pts", 1,
         [&](desk::PointBook& b) { return desk::RunCommand(b, ExportPointFile, settings); }},
        {"import", folder / "in.TXT", 5,
         [](desk::PointBook& b) { return desk::RunCommand(b, ImportPointFile); }},
    };
    std::vector<std::string> job;
    for (int i = 1; i <= 1200; ++i)
        job.push_back(MakePointLine("P" + std::to_string(i), "", "1", "2", "3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScriptedPrompts local_prompts;
        desk::PointBook local(local_prompts.Make(), folder.path());
        WriteBytes(folder / "old.JPT", common::JoinLines(job));
        ASSERT_TRUE(desk::OpenFile(local, folder / "old.JPT").Done());
        local.table.KeyDown(desk::GridKey::gkOther);
        std::optional<desk::CommandResult> clicked;
        local.table.SetProgressHook([&] {
            if (clicked)
                return;
            local_prompts.AcceptFile(c.chosen, c.filter_index);
            clicked = c.click(local);
        });
        ASSERT_TRUE(desk::Save(local).Done());
        ASSERT_TRUE(clicked);
        EXPECT_EQ(clicked->outcome, Outcome::ocCancelled);
        EXPECT_TRUE(local_prompts.files.empty()); // no dialog was shown
        EXPECT_FALSE(fs::exists(folder / "out.pts"));
        EXPECT_EQ(local.table.Lines().size(), 1200u);
        EXPECT_EQ(local.table.Cell(1, 0), "P1");
        EXPECT_EQ(ReadBytes(folder / "old.JPT"), common::JoinLines(job));
    }
}

TEST_F(ExchangeCommand, AnExportOverAnExistingFileReplacesIt) {
    HoldJob(kPreviousJob);
    WriteBytes(folder / "out.TXT", "an older export, longer than the new one, must vanish\r\n");
    prompts.AcceptFile(folder / "out.TXT", 5);
    ASSERT_TRUE(ExportPointFile(book, Settings()).Done());
    EXPECT_EQ(ReadBytes(folder / "out.TXT"),
              "OLD1,A,1.000,2.000,3.000\r\nOLD2,B,4.000,5.000,6.000\r\n");
}

TEST_F(ExchangeCommand, ImportThenExportGivesBackTheFile) {
    const std::string file = "P1,TREE,120.456,350.123,45.600\r\nP2,,1.5,2.5,3.5\r\n";
    WriteBytes(folder / "in.DAT", file);
    prompts.AcceptFile(folder / "in.DAT", 4);
    ASSERT_TRUE(ImportPointFile(book).Done());
    prompts.AcceptFile(folder / "out.DAT", 4);
    ASSERT_TRUE(ExportPointFile(book, Settings()).Done());
    EXPECT_EQ(ReadBytes(folder / "out.DAT"), file);
}

} // namespace

TEST_F(ExchangeCommand, AnImportUndoneBringsBackTheJobAsItWas) {
    HoldJob(kPreviousJob);
    const std::vector<pointbook::PointRow> rows = book.table.Table().Rows();
    const std::string count_text = book.shown.PanelText(1);
    WriteBytes(folder / "in.TXT", "N1,C,10,20,30\r\nN2,C,11,21,31\r\nN3,C,12,22,32\r\n");
    prompts.AcceptFile(folder / "in.TXT", 5);
    ASSERT_TRUE(ImportPointFile(book).Done());
    ASSERT_EQ(book.table.Cell(3, 0), "N3");
    EXPECT_EQ(desk::UndoText(book), "撤销导入");

    ASSERT_TRUE(desk::Undo(book));
    EXPECT_EQ(book.table.Lines(), kPreviousJob);
    EXPECT_TRUE(book.table.Table().Rows() == rows);
    EXPECT_FALSE(book.job.is_new);
    EXPECT_EQ(book.shown.PanelText(1), count_text);
    EXPECT_FALSE(book.table.Modified());
    EXPECT_EQ(ReadBytes(folder / "old.JPT"), common::JoinLines(kPreviousJob));

    ASSERT_TRUE(desk::Redo(book));
    EXPECT_EQ(book.table.Cell(3, 0), "N3");
    EXPECT_TRUE(book.job.is_new);
}

TEST(DroppedFile, IsAJobOrAnImportByItsExtensionInAnyCase) {
    using desk::DropKind;
    struct Case {
        const char* name;
        DropKind kind;
        std::vector<int> formats;
    } cases[] = {
        {"a.JPT", DropKind::dkJob, {}},     {"a.Jpt", DropKind::dkJob, {}},
        {"a.txt", DropKind::dkImport, {5}}, {"a.pts", DropKind::dkImport, {1}},
        {"a.PTS", DropKind::dkImport, {1}}, {"a.dat", DropKind::dkImport, {2, 3, 4}},
        {"a.csv", DropKind::dkImport, {5}}, {"a.dxf", DropKind::dkUnknown, {}},
        {"noext", DropKind::dkUnknown, {}},
    };
    for (const Case& c : cases) {
        const desk::DroppedFile dropped = desk::ClassifyDroppedFile(c.name);
        EXPECT_EQ(dropped.kind, c.kind) << c.name;
        EXPECT_EQ(dropped.formats, c.formats) << c.name;
    }
}

TEST_F(ExchangeCommand, ADroppedImportFileIsImportedAfterTheQuestionInTheChosenFormat) {
    HoldJob(kPreviousJob);
    WriteBytes(folder / "cass.dat", "P1,CODE,20.5,10.5,3\r\n");
    prompts.Answer(desk::MessageAnswer::maYes);
    std::vector<int> offered;
    const auto choose = [&](const std::vector<int>& positions) {
        offered = positions;
        return std::optional<int>(4); // CASS: name, code, E, N, Z
    };
    ASSERT_TRUE(desk::DropFiles(book, {folder / "cass.dat"}, choose).Done());
    EXPECT_EQ(offered, std::vector<int>({2, 3, 4}));
    EXPECT_EQ(Row(1), std::vector<std::string>({"P1", "10.5", "20.5", "3", "CODE"}));
    EXPECT_TRUE(book.job.is_new);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "是否导入文件“cass.dat”？");

    prompts.Answer(desk::MessageAnswer::maNo);
    WriteBytes(folder / "b.pts", "Q1,1,2,3\r\n");
    EXPECT_EQ(desk::DropFiles(book, {folder / "b.pts"}, choose).outcome, Outcome::ocCancelled);
    EXPECT_EQ(book.table.Cell(1, 0), "P1");
}

TEST_F(ExchangeCommand, OfSeveralDroppedFilesOnlyTheFirstOpensWithAMessage) {
    WriteBytes(folder / "one.jpt", common::JoinLines(kPreviousJob));
    WriteBytes(folder / "two.JPT", common::JoinLines(kPreviousJob));
    ASSERT_TRUE(desk::DropFiles(book, {folder / "one.jpt", folder / "two.JPT"}, {}).Done());
    EXPECT_EQ(book.job.path, folder / "one.jpt");
    EXPECT_EQ(book.table.Cell(2, 0), "OLD2");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("one.jpt"), std::string::npos);

    EXPECT_EQ(desk::DropFiles(book, {folder / "drawing.dxf"}, {}).outcome, Outcome::ocCancelled);
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(book.table.Cell(2, 0), "OLD2");
}

namespace {

TEST(GisExportName, TheExtensionFollowsTheFormatUnlessTheUserTypedAnotherOne) {
    const exchange::ExportFormat* kml = nullptr;
    for (const exchange::ExportFormat& format : exchange::kGisExportFormats)
        if (std::string_view(format.file.name) == "kml")
            kml = &format;
    ASSERT_NE(kml, nullptr);
    const struct {
        const char* typed;
        const char* named;
    } cases[] = {
        {"x", "x.kml"},
        {"x.", "x.kml"},
        {"x.geojson", "x.kml"},
        {"x.GeoJSON", "x.kml"},
        {"/data/site.v2/x", "/data/site.v2/x.kml"},
        {"x.txt", "x.txt"},
        {"", ""},
    };
    for (const auto& name : cases)
        EXPECT_EQ(desk::NameForFormat(name.typed, *kml), name.named) << name.typed;
}

} // namespace
