// The job commands: the save-changes question, New, Open, Save, Save As, the command-line open
// and Exit's question, with the job state each leaves behind.
#include "point_book_fixture.h"

#include <functional>
#include <ostream>

#if defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/resource.h>
#endif

using namespace pointbook;
using namespace desk;
using testing_support::MakeJobLines;
using testing_support::PointBookTest;
using testing_support::ReadBytes;
using testing_support::ScriptedPrompts;
namespace fs = std::filesystem;

namespace {

// Ends the title of a coordinate job, so a.JPT shows as "a.JPT" plus this text. An opened text
// file shows its name alone, which makes the title a check of the kind of job too.
const std::string kSuffix = "--全站仪坐标记录文件";
const std::string kSaveQuestion = "您要保存对工作文件所作的更改吗？";
const FileFilter kJobFilter{"全站仪坐标记录文件(*.JPT)", "*.JPT"};
const FileFilter kTextFilter{"文本文件(*.TXT)", "*.TXT"};

// Gathers what a command may change from the job, the shown window and the table, so that one
// comparison also catches a change the command should not have made. The expected values are
// written as positional initializers: a field added or moved here shifts every one of them.
struct JobSnapshot {
    fs::path path;
    std::string name;
    int counter = 1;
    bool is_new = true;
    bool coordinate_view = true;
    std::string title;
    bool modified = false;
    bool operator==(const JobSnapshot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of JobSnapshot. Without it a failure would print raw bytes.
void PrintTo(const JobSnapshot& state, std::ostream* out) {
    *out << "{" << state.path << ", " << state.name << ", " << state.counter << ", new "
         << state.is_new << ", coordinates " << state.coordinate_view << ", " << state.title
         << ", modified " << state.modified << "}";
}

// The name and title are read from what is shown rather than built from the path, so a command
// that updates the job but not its display fails the comparison. The values follow the field order
// of JobSnapshot.
JobSnapshot StateOf(const PointBook& book) {
    return {book.job.path,        book.shown.JobName(),     book.job.counter,
            book.job.is_new,      book.job.coordinate_view, book.shown.Title(),
            book.table.Modified()};
}

// One point book with its own prompts, for tables of cases.
struct Session {
    // The book is built from prompts.Make(), so prompts must be declared before book: members are
    // constructed in the order of their declaration, whatever the initializer list says. The same
    // order destroys the book first, while its prompts still exist.
    explicit Session(const fs::path& folder) : book(prompts.Make(), folder) {}
    // Makes an edit as a user would: cell, value, then a key press. The key press marks the table
    // as modified, which is what makes the commands ask about saving.
    void Modify() {
        book.table.SelectCell(1, 0);
        book.table.SetCell(1, 0, "X1");
        book.table.KeyDown(GridKey::gkOther);
    }
    ScriptedPrompts prompts;
    PointBook book;
};

#if defined(__unix__) || defined(__APPLE__)
// While alive, no file of this process may grow past `bytes`: writes beyond fail with EFBIG.
class FileSizeLimit {
public:
    // The default action of SIGXFSZ ends the process, so the signal is ignored before the limit is
    // lowered; a write past it then returns an error the code under test can report. Only the soft
    // limit changes, because a lowered hard limit could not be raised again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before the old signal handler returns, so no write can meet the low limit
    // with the default action in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    // Holds the soft and the hard limit as they were; the constructor copies it so that the hard
    // limit passes through unchanged.
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};
#endif

} // namespace

// Each row runs in a new Session, but the rows share the files in the folder. The Save row
// rewrites a.JPT and therefore stands last; a row added after it would open the edited records.
TEST(JobCommands, LeaveTheJobStateOfTheirRow) {
    testing_support::TempDir dir;
    const fs::path job = dir / "a.JPT";
    const fs::path text = dir / "notes.txt";
    const fs::path argument = dir / "cmd.JPT";
    testing_support::WriteBytes(job, common::JoinLines(MakeJobLines(3)));
    testing_support::WriteBytes(text, "free text\r\nline two\r\n");
    testing_support::WriteBytes(argument, common::JoinLines(MakeJobLines(2)));
    struct Row {
        const char* command;
        std::function<void(Session&)> run;
        JobSnapshot expected;
    } rows[] = {
        {"start-up", [](Session&) {}, {"", "Job1", 1, true, true, "Job1" + kSuffix, false}},
        {"New",
         [](Session& s) {
             // Without a change New would return at once, since the start-up job is already new,
             // and the counter would stay at 1.
             s.Modify();
             s.prompts.Answer(MessageAnswer::maNo);
             EXPECT_TRUE(New(s.book).Done());
         },
         {"", "Job2", 2, true, true, "Job2" + kSuffix, false}},
        {"New after Open keeps the path",
         [&](Session& s) {
             // The path remains that of a.JPT although the job is new. The is_new flag, not an
             // empty path, is therefore what tells Save to ask for a name.
             s.prompts.AcceptFile(job);
             Open(s.book);
             s.Modify();
             s.prompts.Answer(MessageAnswer::maNo);
             EXPECT_TRUE(New(s.book).Done());
         },
         {job, "Job2", 2, true, true, "Job2" + kSuffix, false}},
        {"Open, JPT file",
         [&](Session& s) {
             s.Modify();
             s.prompts.Answer(MessageAnswer::maNo);
             s.prompts.AcceptFile(job);
             EXPECT_TRUE(Open(s.book).Done());
         },
         {job, "a.JPT", 1, false, true, "a.JPT" + kSuffix, false}},
        {"Open, other file",
         [&](Session& s) {
             s.prompts.AcceptFile(text);
             EXPECT_TRUE(Open(s.book).Done());
         },
         {text, "notes.txt", 1, false, false, "notes.txt", false}},
        {"command-line open",
         [&](Session& s) {
             // Sets the flag with no answer scripted: the command-line open asks no question and
             // leaves the flag alone, so the expected state ends with modified true.
             s.book.table.SetModified(true);
             EXPECT_TRUE(OpenFromCommandLine(s.book, {argument}).Done());
         },
         {argument, "cmd.JPT", 1, false, true, "cmd.JPT" + kSuffix, true}},
        {"Save As",
         [&](Session& s) {
             s.Modify();
             s.prompts.AcceptFile(dir / "saved.JPT");
             EXPECT_TRUE(SaveAs(s.book).Done());
         },
         {dir / "saved.JPT", "saved.JPT", 1, false, true, "saved.JPT" + kSuffix, false}},
        {"Save As of a text job",
         [&](Session& s) {
             // A text job stays a text job when saved under another name: coordinate_view remains
             // false and the title gets no suffix.
             s.prompts.AcceptFile(text);
             Open(s.book);
             s.book.table.SetModified(true);
             s.prompts.AcceptFile(dir / "copy.TXT");
             EXPECT_TRUE(SaveAs(s.book).Done());
         },
         {dir / "copy.TXT", "copy.TXT", 1, false, false, "copy.TXT", false}},
        {"Save",
         [&](Session& s) {
             s.prompts.AcceptFile(job);
             Open(s.book);
             s.Modify();
             EXPECT_TRUE(Save(s.book).Done());
         },
         {job, "a.JPT", 1, false, true, "a.JPT" + kSuffix, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        Session session(dir.path());
        row.run(session);
        EXPECT_EQ(StateOf(session.book), row.expected);
        // A scripted answer left over means that the command skipped a question or a dialog, which
        // the state alone might not show.
        EXPECT_TRUE(session.prompts.Exhausted());
    }
}

TEST(QuerySaveChanges, GoesOnOrStopsByTheAnswer) {
    testing_support::TempDir dir;
    // Says what the save dialog is scripted to do after Yes. With dgNone nothing is scripted,
    // because the case must end without reaching that dialog.
    enum class Dialog { dgNone, dgAccept, dgCancel, dgFail };
    struct Case {
        const char* name;
        bool modified;
        MessageAnswer answer;
        Dialog dialog;
        Outcome outcome;
        bool modified_after;
    } cases[] = {
        {"unmodified", false, MessageAnswer::maOk, Dialog::dgNone, Outcome::ocDone, false},
        {"No", true, MessageAnswer::maNo, Dialog::dgNone, Outcome::ocDone, true},
        {"Cancel", true, MessageAnswer::maCancel, Dialog::dgNone, Outcome::ocCancelled, true},
        {"Yes, saved", true, MessageAnswer::maYes, Dialog::dgAccept, Outcome::ocDone, false},
        {"Yes, dialog cancelled", true, MessageAnswer::maYes, Dialog::dgCancel,
         Outcome::ocCancelled, true},
        {"Yes, save failed", true, MessageAnswer::maYes, Dialog::dgFail, Outcome::ocFailed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(dir.path());
        // An unmodified table must not raise the question, so no answer is queued and the maOk of
        // that row is never used.
        if (c.modified) {
            s.Modify();
            s.prompts.Answer(c.answer);
        }
        if (c.dialog == Dialog::dgAccept)
            s.prompts.AcceptFile(dir / "answer.JPT");
        if (c.dialog == Dialog::dgCancel)
            s.prompts.CancelFile();
        if (c.dialog == Dialog::dgFail)
            s.prompts.AcceptFile(dir.path()); // a folder cannot be written as a file
        const CommandResult result = QuerySaveChanges(s.book);
        EXPECT_EQ(result.outcome, c.outcome);
        // An error comes only with a failure. Cancelling is the user's choice and carries none, so
        // callers must not read the error just because the command did not finish.
        EXPECT_EQ(result.error.has_value(), c.outcome == Outcome::ocFailed);
        // After No the flag is still set: the question only lets the command go on, and clearing
        // the flag is left to the command that replaces the job.
        EXPECT_EQ(s.book.table.Modified(), c.modified_after);
        EXPECT_EQ(s.prompts.messages.size(), c.modified ? 1u : 0u);
        if (c.modified) {
            EXPECT_EQ(s.prompts.messages[0].text, kSaveQuestion);
            EXPECT_EQ(s.prompts.messages[0].title, "提示");
            EXPECT_EQ(s.prompts.messages[0].icon, MessageIcon::miQuestion);
            EXPECT_EQ(s.prompts.messages[0].buttons, MessageButtons::mbYesNoCancel);
        }
        EXPECT_TRUE(s.prompts.Exhausted());
    }
}

TEST_F(PointBookTest, NewRightAfterStartUpDoesNothing) {
    EXPECT_TRUE(New(book).Done());
    EXPECT_EQ(book.shown.Title(), "Job1" + kSuffix);
    EXPECT_EQ(book.job.counter, 1);
    EXPECT_TRUE(prompts.messages.empty());
    // Turns the untouched job into a modified one, so the next New asks, drops the row and moves
    // the counter from 1 to 2. The call after that finds a new, unmodified job again and leaves
    // the counter at 2.
    Type(1, 0, "P1");
    prompts.Answer(MessageAnswer::maNo);
    EXPECT_TRUE(New(book).Done());
    EXPECT_EQ(book.shown.Title(), "Job2" + kSuffix);
    EXPECT_EQ(book.table.Cell(1, 0), "");
    EXPECT_EQ(book.shown.PanelText(1), "点号总数:0");
    EXPECT_TRUE(New(book).Done()); // a new, unmodified job again
    EXPECT_EQ(book.job.counter, 2);
}

TEST_F(PointBookTest, NewAfterAnImportedJobDoesNothing) {
    // Lines and grid filled, a new job, no changes (an import of no records leaves this).
    book.table.SetLines(MakeJobLines(4));
    book.table.LoadGridFromLines();
    // New and unmodified is enough for New to do nothing, even with four points in the grid. P4
    // and the counter of 1 show that it does not look at the contents.
    book.job.is_new = true;
    EXPECT_TRUE(New(book).Done());
    EXPECT_EQ(book.table.Cell(4, 0), "P4");
    EXPECT_EQ(book.job.counter, 1);
}

// A text job has the text view up and the coordinate commands off, so New has more to undo here
// than after a coordinate job: the view, the commands, the lines and the selected cell.
TEST_F(PointBookTest, NewFromAMeasurementJobShowsTheEmptyGrid) {
    prompts.AcceptFile(WriteJob("survey.TXT", {"measured", "text"}));
    ASSERT_TRUE(Open(book).Done());
    // New asks only about a modified table; the No scripted next would otherwise stay unused.
    book.table.SetModified(true);
    prompts.Answer(MessageAnswer::maNo);
    ASSERT_TRUE(New(book).Done());
    EXPECT_EQ(book.shown.ShownView(), View::vwGrid);
    EXPECT_TRUE(book.job.coordinate_view);
    EXPECT_TRUE(book.shown.CoordinateCommandsEnabled());
    EXPECT_TRUE(book.table.Lines().empty());
    EXPECT_EQ(book.shown.Title(), "Job2" + kSuffix);
    EXPECT_EQ(book.table.CurrentRow(), 1);
    EXPECT_EQ(book.table.CurrentColumn(), 0);
    Type(1, 0, "A");
    Type(1, 1, "1");
    Type(1, 2, "2");
    prompts.AcceptFile(dir / "grid.JPT");
    ASSERT_TRUE(Save(book).Done()); // a new job: Save asks for the name
    // The Z and the code were never typed: the Z is written as 0.000 and the code stays empty. The
    // old text lines must not appear, since the records now come from the grid.
    EXPECT_EQ(ReadBytes(dir / "grid.JPT"), MakePointLine("A", "", "1", "2", "0.000") + "\r\n");
}

// Yes promises that the data is saved, so a cancelled file dialog has to stop New as well; going
// on would clear the only copy of the row.
TEST_F(PointBookTest, NewStopsWhenTheSaveIsCancelledAfterYes) {
    Type(1, 0, "KEEP");
    prompts.Answer(MessageAnswer::maYes);
    prompts.CancelFile();
    const CommandResult result = New(book);
    EXPECT_EQ(result.outcome, Outcome::ocCancelled);
    EXPECT_EQ(book.table.Cell(1, 0), "KEEP");
    EXPECT_TRUE(book.table.Modified());
    EXPECT_EQ(book.job.counter, 1);
    EXPECT_EQ(book.shown.Title(), "Job1" + kSuffix);
}

TEST_F(PointBookTest, OpenStopsWhenTheSaveFailsAfterYes) {
    Type(1, 0, "KEEP");
    prompts.Answer(MessageAnswer::maYes);
    prompts.AcceptFile(dir.path()); // a folder: the write fails
    const CommandResult result = Open(book);
    ASSERT_EQ(result.outcome, Outcome::ocFailed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->file, dir.path());
    EXPECT_EQ(result.error->operation, "无法写入文件");
    EXPECT_FALSE(result.error->reason.empty());
    // The one dialog recorded is the save dialog. A second would mean that Open went on to choose
    // a file although the changes had not been written.
    EXPECT_EQ(prompts.files.size(), 1u); // no open dialog after the failed save
    EXPECT_EQ(book.table.Cell(1, 0), "KEEP");
    EXPECT_TRUE(book.table.Modified());
}

// Cancel, a cancelled save and No all leave the table modified, so each later call asks again.
// Three of the four calls ask, which gives the three messages at the end; the first finds nothing
// changed.
TEST_F(PointBookTest, ExitAsksOnlyWhenModified) {
    EXPECT_TRUE(QueryExit(book).Done());
    EXPECT_TRUE(prompts.messages.empty());
    Type(1, 0, "P1");
    prompts.Answer(MessageAnswer::maCancel);
    EXPECT_EQ(QueryExit(book).outcome, Outcome::ocCancelled);
    EXPECT_EQ(book.table.Cell(1, 0), "P1");
    prompts.Answer(MessageAnswer::maYes);
    prompts.CancelFile();
    EXPECT_EQ(QueryExit(book).outcome, Outcome::ocCancelled); // the changes are not dropped
    prompts.Answer(MessageAnswer::maNo);
    EXPECT_TRUE(QueryExit(book).Done());
    EXPECT_EQ(prompts.messages.size(), 3u);
}

// The rows follow the order in which the calls below raise their dialogs. The second Open is
// accepted because it turns the job into a measurement job, for which Save As offers the text
// filter alone and proposes the file's own name.
TEST_F(PointBookTest, JobDialogsAreSetUpByCommandAndKindOfJob) {
    struct Expected {
        const char* shown_by;
        FileDialog dialog;
        const char* title;
        std::vector<FileFilter> filters;
        std::optional<fs::path> proposed_name;
        bool ask_overwrite;
    } expected[] = {
        {"Open", FileDialog::fdOpen, "打开", {kJobFilter, kTextFilter}, std::nullopt, false},
        {"Save As, coordinate job",
         FileDialog::fdSave,
         "另存为",
         {kJobFilter, kTextFilter},
         fs::path("Job1"),
         true},
        {"Open", FileDialog::fdOpen, "打开", {kJobFilter, kTextFilter}, std::nullopt, false},
        {"Save As, measurement job",
         FileDialog::fdSave,
         "另存为",
         {kTextFilter},
         fs::path("m.TXT"),
         true},
    };
    prompts.CancelFile();
    EXPECT_EQ(Open(book).outcome, Outcome::ocCancelled);
    // A cancelled Open must leave the start-up state whole, or the Save As after it would propose
    // something other than Job1.
    EXPECT_EQ(StateOf(book), (JobSnapshot{"", "Job1", 1, true, true, "Job1" + kSuffix, false}));
    prompts.CancelFile();
    EXPECT_EQ(SaveAs(book).outcome, Outcome::ocCancelled);
    prompts.AcceptFile(WriteJob("m.TXT", {"text"}));
    ASSERT_TRUE(Open(book).Done());
    prompts.CancelFile();
    SaveAs(book);
    // Fatal on purpose: the loop below reads prompts.files by the same index as the table.
    ASSERT_EQ(prompts.files.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].shown_by);
        const FilePrompt& prompt = prompts.files[i];
        EXPECT_EQ(prompt.dialog, expected[i].dialog);
        EXPECT_EQ(prompt.title, expected[i].title);
        EXPECT_EQ(prompt.filters, expected[i].filters);
        EXPECT_EQ(prompt.default_extension, "JPT");
        EXPECT_EQ(prompt.initial_folder, dir.path());
        EXPECT_EQ(prompt.proposed_name, expected[i].proposed_name);
        EXPECT_EQ(prompt.ask_overwrite, expected[i].ask_overwrite);
    }
    // Nothing has been chosen yet, so the first dialog starts on the first filter; positions count
    // from 1.
    EXPECT_EQ(prompts.files[0].filter_index, 1);
}

// The memory belongs to the kind of dialog, open or save, not to the command: an import takes up
// what Open chose, and an export what Save As chose. The recorded prompts are 0 Open, 1 import, 2
// Save As and 3 export.
TEST_F(PointBookTest, EachDialogKeepsItsLastFilterAndFile) {
    const fs::path text = WriteJob("a.TXT", {"x"});
    prompts.AcceptFile(text, 2);
    ASSERT_TRUE(Open(book).Done());
    prompts.CancelFile();
    book.dialogs.ChooseFile(
        book.prompts,
        {FileDialog::fdOpen, "导入", {{"any", "*.*"}}, "", std::nullopt}); // an import
    ASSERT_EQ(prompts.files.size(), 2u);
    EXPECT_EQ(prompts.files[1].filter_index, 2);
    EXPECT_EQ(prompts.files[1].last_file, text);
    EXPECT_FALSE(prompts.files[1].proposed_name);

    book.table.SetModified(true);
    prompts.AcceptFile(dir / "b.TXT", 1);
    ASSERT_TRUE(SaveAs(book).Done());
    prompts.CancelFile();
    book.dialogs.ChooseFile(
        book.prompts, {FileDialog::fdSave, "导出为", {{"any", "*.*"}}, "", std::nullopt}); // export
    EXPECT_EQ(prompts.files[3].last_file, dir / "b.TXT");
    EXPECT_EQ(prompts.files[3].filter_index, 1);
    // The export's prompt does not set this flag, yet a save dialog has to ask before it replaces
    // a file.
    EXPECT_TRUE(prompts.files[3].ask_overwrite);
    EXPECT_EQ(book.dialogs.LastChoice(FileDialog::fdOpen).path,
              text); // the other dialog is untouched
}

// Only JPT and jpt give the grid; the mixed-case Jpt opens as text. The command line differs, as
// it accepts the extension in any case.
TEST_F(PointBookTest, OpenChoosesTheViewByTheExactExtension) {
    struct Case {
        const char* name;
        View view;
        std::string title;
    } cases[] = {
        {"a.JPT", View::vwGrid, "a.JPT" + kSuffix},
        {"b.jpt", View::vwGrid, "b.jpt" + kSuffix},
        {"c.Jpt", View::vwText, "c.Jpt"},
        {"d.TXT", View::vwText, "d.TXT"},
        {"e", View::vwText, "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.AcceptFile(WriteJob(c.name, MakeJobLines(3)));
        ASSERT_TRUE(Open(book).Done());
        EXPECT_EQ(book.shown.ShownView(), c.view);
        EXPECT_EQ(book.job.coordinate_view, c.view == View::vwGrid);
        EXPECT_EQ(book.shown.Title(), c.title);
        // Both views keep the file's lines, but only the grid view fills the cells. As b.jpt
        // filled row 3 just before, the empty cell for c.Jpt also shows that the grid was emptied.
        EXPECT_EQ(book.table.Lines(), MakeJobLines(3));
        EXPECT_EQ(book.table.Cell(3, 0), c.view == View::vwGrid ? "P3" : "");
        EXPECT_FALSE(book.table.Modified());
        EXPECT_FALSE(book.job.is_new);
    }
}

// The cut leaves records 1 to 15999. Row 0 is the header, so the table has 16000 rows and record n
// stands in row n.
TEST_F(PointBookTest, OpenKeepsTheFirst15999LinesOfAJobFile) {
    prompts.AcceptFile(WriteJob("big.JPT", MakeJobLines(20000)));
    ASSERT_TRUE(Open(book).Done());
    ASSERT_EQ(book.table.Lines().size(), 15999u);
    EXPECT_EQ(GetPointName(book.table.Lines().back()), "P15999");
    EXPECT_EQ(book.table.RowCount(), 16000);
    EXPECT_EQ(book.shown.PanelText(1), "总数:15999");
    EXPECT_EQ(book.table.CurrentRow(), 1);
    EXPECT_EQ(book.table.CurrentColumn(), 0);
    EXPECT_EQ(book.shown.PanelText(0), "");
}

// 17000 lines exceed the 15999 that a coordinate job keeps, so this fails if that cut is ever
// applied to text files too.
TEST_F(PointBookTest, OpenKeepsEveryLineOfATextFile) {
    std::vector<std::string> lines(17000, "text line");
    prompts.AcceptFile(WriteJob("long.TXT", lines));
    ASSERT_TRUE(Open(book).Done());
    EXPECT_EQ(book.table.Lines().size(), 17000u);
}

// The second file holds P50 and P51, numbered apart from the first so that leftovers can be told
// from new rows. Without the emptying, row 3 would still show P3.
TEST_F(PointBookTest, OpenEmptiesTheGridBeforeLoading) {
    OpenJob("ten.JPT", MakeJobLines(10));
    OpenJob("two.JPT", MakeJobLines(2, 50));
    EXPECT_EQ(book.table.Cell(2, 0), "P51");
    EXPECT_EQ(book.table.Cell(3, 0), "");
    EXPECT_EQ(book.shown.PanelText(1), "总数:2");
}

TEST_F(PointBookTest, AFileThatCannotBeReadLeavesTheJobAsItWas) {
    OpenJob("keep.JPT", MakeJobLines(5));
    Type(2, 0, "EDITED");
    // The snapshot has the modified flag set. Answering No must not clear it until the new file
    // has been read, or a failed read would leave an edit that nobody is asked about.
    const JobSnapshot before = StateOf(book);
    // The typed name stands in the grid, so the lines and the cells are compared separately below.
    const auto lines_before = book.table.Lines();
    // A missing file and a folder fail in different ways. The flag survives the first round, which
    // is why the question is scripted again for the second.
    for (const fs::path& unreadable : {dir / "missing.JPT", dir.path()}) {
        SCOPED_TRACE(unreadable);
        prompts.Answer(MessageAnswer::maNo);
        prompts.AcceptFile(unreadable);
        const CommandResult result = Open(book);
        ASSERT_EQ(result.outcome, Outcome::ocFailed);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->operation, "无法读取文件");
        EXPECT_EQ(result.error->file, unreadable);
        EXPECT_FALSE(result.error->reason.empty());
        EXPECT_EQ(StateOf(book), before);
        EXPECT_EQ(book.table.Lines(), lines_before);
        EXPECT_EQ(book.table.Cell(2, 0), "EDITED");
        EXPECT_EQ(book.table.Cell(5, 0), "P5");
        EXPECT_EQ(book.shown.ShownView(), View::vwGrid);
    }
}

TEST_F(PointBookTest, SaveWritesTheGridRecordsWithoutADialog) {
    OpenJob("job.JPT", MakeJobLines(3));
    Type(2, 2, ""); // row 2 loses its E: no record
    Type(3, 3, ""); // row 3 loses its Z
    // Drops the prompts recorded so far, so that an empty list afterwards proves that Save itself
    // opened no dialog.
    prompts.files.clear();
    ASSERT_TRUE(Save(book).Done());
    EXPECT_TRUE(prompts.files.empty());
    // Three rows give two records: P1 is unchanged, row 2 is left out whole, and P3 is written
    // with 0.000 for its missing Z.
    const auto lines = MakeJobLines(3);
    EXPECT_EQ(ReadBytes(dir / "job.JPT"),
              lines[0] + "\r\n" + MakePointLine("P3", "C3", "1003.125", "2003.5", "0.000") +
                  "\r\n");
    EXPECT_FALSE(book.table.Modified());
}

TEST_F(PointBookTest, SaveOfANewJobAsksForANameProposingJobName) {
    Type(1, 0, "P1");
    prompts.AcceptFile(dir / "first.JPT");
    ASSERT_TRUE(Save(book).Done());
    ASSERT_EQ(prompts.files.size(), 1u);
    // The proposed name is the job's name without an extension; the dialog receives JPT separately
    // as its default.
    EXPECT_EQ(prompts.files[0].proposed_name, fs::path("Job1"));
    // A grid without a complete record still saves with success, and the file is empty.
    EXPECT_EQ(ReadBytes(dir / "first.JPT"), ""); // P1 alone is no record
}

TEST_F(PointBookTest, SaveAsOfAMeasurementJobWritesTheLinesUnchanged) {
    book.table.AppendLine("------------------------------------------------------------");
    book.table.AppendLine("measured");
    // Has to be set before the call below, which goes by it: a measurement job keeps its lines as
    // text and gets its own title suffix, while coordinates would be loaded into the grid.
    book.job.coordinate_view = false;
    ShowReceivedRecords(book);
    EXPECT_EQ(book.shown.Title(), "Job1--全站仪测量文件");
    EXPECT_TRUE(book.table.Modified());
    // From here the title is the file's name alone, as for an opened text file; the measurement
    // suffix belongs to the job without a file.
    prompts.AcceptFile(dir / "m.TXT");
    ASSERT_TRUE(SaveAs(book).Done());
    EXPECT_EQ(ReadBytes(dir / "m.TXT"),
              "------------------------------------------------------------\r\nmeasured\r\n");
    EXPECT_EQ(book.shown.Title(), "m.TXT");
}

TEST_F(PointBookTest, AFailedSaveAsChangesNothingOfTheJob) {
    testing_support::WriteBytes(dir / "file", "a regular file");
    Type(1, 0, "P1");
    const JobSnapshot before = StateOf(book);
    // One target lies below a regular file, the other is a folder, so neither can be written. The
    // job must stay new and modified under its old name, and the second round depends on that
    // state too.
    for (const fs::path& target : {dir / "file" / "below.JPT", dir.path()}) {
        SCOPED_TRACE(target);
        prompts.AcceptFile(target);
        const CommandResult result = SaveAs(book);
        ASSERT_EQ(result.outcome, Outcome::ocFailed);
        EXPECT_EQ(result.error->file, target);
        EXPECT_EQ(StateOf(book), before);
    }
    EXPECT_EQ(ReadBytes(dir / "file"), "a regular file");
}

TEST_F(PointBookTest, AFailedSaveKeepsTheOldFileAndTheModifiedJob) {
#if defined(__unix__) || defined(__APPLE__)
    const std::vector<std::string> old_lines = MakeJobLines(2);
    OpenJob("job.JPT", old_lines);
    const std::string old_bytes = ReadBytes(dir / "job.JPT");
    // Replaces the two opened records by 500 without typing them. Loading does not mark the table
    // as modified, so the key press below does.
    book.table.SetLines(MakeJobLines(500));
    book.table.LoadGridFromLines();
    book.table.KeyDown(GridKey::gkOther);
    const JobSnapshot before = StateOf(book);
    // Declared outside the block so that the limit is gone before the checks and the second Save
    // run, while the result outlives it.
    CommandResult result;
    {
        // At about 56 bytes a line, 4096 bytes hold some 73 of the 500 lines: the write starts and
        // then breaks off, which is the case that could leave a damaged file.
        FileSizeLimit limit(4096); // the 500 lines need about 28 KB
        result = Save(book);
    }
    ASSERT_EQ(result.outcome, Outcome::ocFailed);
    EXPECT_EQ(result.error->file, dir / "job.JPT");
    // The old bytes can survive a broken write only if the new content does not go straight over
    // the existing file.
    EXPECT_EQ(ReadBytes(dir / "job.JPT"), old_bytes);
    EXPECT_EQ(StateOf(book), before);
    EXPECT_TRUE(book.table.Modified());
    EXPECT_EQ(testing_support::CountEntries(dir.path()), 1); // no temporary file left
    // The same command succeeds once the limit is lifted, so the failure left nothing behind that
    // blocks a retry.
    ASSERT_TRUE(Save(book).Done());
    EXPECT_EQ(ReadBytes(dir / "job.JPT"), common::JoinLines(MakeJobLines(500)));
#else
    GTEST_SKIP() << "needs a file size limit";
#endif
}

// The job has a file, so Save asks for no name and writes to the stored path, where a folder now
// stands. The failure must keep the title and the flag so that the edit can still be saved
// elsewhere.
TEST_F(PointBookTest, SaveToAFolderThatTookTheFilesPlaceFails) {
    OpenJob("job.JPT", MakeJobLines(2));
    fs::remove(dir / "job.JPT");
    fs::create_directory(dir / "job.JPT");
    Type(1, 0, "Q");
    const CommandResult result = Save(book);
    ASSERT_EQ(result.outcome, Outcome::ocFailed);
    EXPECT_EQ(result.error->file, dir / "job.JPT");
    EXPECT_TRUE(book.table.Modified());
    EXPECT_EQ(book.shown.Title(), "job.JPT" + kSuffix);
}

TEST_F(PointBookTest, TheCommandLineOpensOneJobFileWhateverTheCaseOfItsExtension) {
    const fs::path upper = WriteJob("arg.JPT", MakeJobLines(3));
    struct Case {
        std::vector<fs::path> arguments;
        bool opens;
    } cases[] = {
        {{}, false},
        {{upper, upper}, false},
        {{dir / "x.TXT"}, false},
        {{WriteJob("arg.jptx", MakeJobLines(3))}, false},
        {{WriteJob("argjpt", MakeJobLines(3))}, false},
        {{upper}, true},
        {{WriteJob("arg.jpt", MakeJobLines(3))}, true},
        {{WriteJob("arg.Jpt", MakeJobLines(3))}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments[0].filename().string());
        Session fresh(dir.path());
        // Arguments that do not qualify are ignored, which counts as done. The file x.TXT is never
        // created, so an attempt to read it would fail here.
        EXPECT_TRUE(OpenFromCommandLine(fresh.book, c.arguments).Done());
        EXPECT_EQ(fresh.book.table.Cell(1, 0), c.opens ? "P1" : "");
        EXPECT_EQ(fresh.book.job.is_new, !c.opens);
    }
    EXPECT_TRUE(OpenFromCommandLine(book, {upper}).Done());
    // The panel's caption differs from the one shown after Open, which has only the last two
    // characters before the colon.
    EXPECT_EQ(book.shown.PanelText(1), "点号总数:3");
    EXPECT_EQ(book.table.CurrentRow(), 1);
}

TEST_F(PointBookTest, TheCommandLineKeepsEveryLineAndTheModifiedFlag) {
    const fs::path big = WriteJob("big.JPT", MakeJobLines(20000));
    book.table.SelectCell(7, 2);
    ASSERT_TRUE(OpenFromCommandLine(book, {big}).Done());
    // The cut to 15999 records belongs to the Open command; the command line loads all 20000,
    // which with the header row makes 20001 rows.
    EXPECT_EQ(book.table.Lines().size(), 20000u);
    EXPECT_EQ(book.table.RowCount(), 20001);
    EXPECT_EQ(book.table.Cell(20000, 0), "P20000");
    EXPECT_EQ(book.shown.PanelText(1), "点号总数:20000");
    EXPECT_EQ(book.table.CurrentRow(), 19901); // the progress moves of the load, no move of its own
    EXPECT_FALSE(book.table.Modified());
}

// The reading has to succeed before anything of the start-up job is replaced; the error names the
// file that was asked for.
TEST_F(PointBookTest, AnUnreadableCommandLineFileLeavesTheStartUpJob) {
    const CommandResult result = OpenFromCommandLine(book, {dir / "gone.JPT"});
    ASSERT_EQ(result.outcome, Outcome::ocFailed);
    EXPECT_EQ(result.error->file, dir / "gone.JPT");
    EXPECT_EQ(StateOf(book), (JobSnapshot{"", "Job1", 1, true, true, "Job1" + kSuffix, false}));
}

TEST_F(PointBookTest, ReceivedCoordinatesFillTheGrid) {
    // The job is unmodified, so receiving starts without a question and no answer is scripted.
    ASSERT_TRUE(BeginReceive(book).Done());
    EXPECT_EQ(book.job.transfer_direction, desk::TransferDirection::tdReceive);
    for (const auto& line : MakeJobLines(4))
        book.table.AppendLine(line);
    // Moves the selection away from the first cell, so that its return to row 1, column 0 can be
    // seen.
    book.table.SelectCell(3, 3);
    ShowReceivedRecords(book);
    EXPECT_EQ(book.table.Cell(4, 0), "P4");
    EXPECT_EQ(book.shown.PanelText(1), "总数:4");
    EXPECT_EQ(book.table.CurrentRow(), 1);
    EXPECT_EQ(book.table.CurrentColumn(), 0);
    EXPECT_EQ(book.shown.Title(), "Job1" + kSuffix);
}

TEST_F(PointBookTest, SendNeedsTheGridViewAndARecord) {
    // The grid holds no complete record yet. A name with the two coordinates typed below is enough
    // to make one; the Z may be missing.
    EXPECT_FALSE(BeginSend(book)); // nothing to send
    Type(1, 0, "A");
    Type(1, 1, "1");
    Type(1, 2, "2");
    EXPECT_TRUE(BeginSend(book));
    EXPECT_EQ(book.job.transfer_direction, desk::TransferDirection::tdSend);
    // BeginSend itself builds the lines from the grid, so the transfer sends what is typed and not
    // what was last loaded.
    EXPECT_EQ(book.table.Lines(),
              (std::vector<std::string>{MakePointLine("A", "", "1", "2", "0.000")}));
    book.job.coordinate_view = false;
    book.table.ShowTextView();
    // The lines still hold the record from the send before, so the refusal comes from the text
    // view and not from a lack of data.
    EXPECT_FALSE(BeginSend(book));
}

TEST_F(PointBookTest, FileDialogsStartInTheJobsFolderElseWhereTheyWereLastUsed) {
    std::filesystem::create_directories(dir / "jobs");
    std::filesystem::create_directories(dir / "elsewhere");
    const fs::path job = dir / "jobs" / "a.JPT";
    testing_support::WriteBytes(job, common::JoinLines(MakeJobLines(2)));
    prompts.AcceptFile(job, 2);
    ASSERT_TRUE(Open(book).Done());
    EXPECT_EQ(prompts.files[0].initial_folder, dir.path()); // no job file yet: the program's

    prompts.CancelFile();
    // The job now has a file, so the dialog starts in its folder, jobs, rather than in the
    // program's folder.
    Open(book);
    EXPECT_EQ(prompts.files[1].initial_folder, dir / "jobs");
    EXPECT_EQ(prompts.files[1].last_file, dir / "jobs" / "a.JPT"); // the name box keeps its name
    EXPECT_EQ(prompts.files[1].filter_index, 2);                   // and its filter

    prompts.AcceptFile(dir / "elsewhere" / "b.JPT");
    ASSERT_TRUE(SaveAs(book).Done());
    // Save As has just cleared the modified flag, so New asks nothing. It raises the counter, and
    // the name proposed next is Job2 instead of b.JPT.
    ASSERT_TRUE(New(book).Done());
    prompts.CancelFile();
    SaveAs(book);
    // Prompt 3 is the last Save As, after the two Open dialogs and the first Save As.
    EXPECT_EQ(prompts.files[3].initial_folder, dir / "elsewhere"); // a new job: the last folder
    EXPECT_EQ(prompts.files[3].proposed_name, fs::path("Job2"));
}

namespace {

// 16002 records are 3 more than the 15999 that Open keeps; both messages must give that 3, the
// notice on opening and the question on saving.
TEST_F(PointBookTest, OpeningALongJobSaysHowManyRecordsAreLeftOutAndSaveAsksBeforeCutting) {
    const std::filesystem::path job = WriteJob("Long.JPT", MakeJobLines(16002));
    prompts.AcceptFile(job);
    // The commands go through RunCommand here, as the test is about the messages the user gets
    // around them.
    ASSERT_TRUE(RunCommand(book, Open).Done());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "此工作文件的记录多于 15999 条，只显示前 15999 条；其后的 3 条记录未打开。");
    EXPECT_EQ(book.table.Lines().size(), 15999u);

    // Declining counts as a cancelled Save, and the file must keep all its 16002 records; the
    // comparison of bytes below proves that nothing was written.
    prompts.Answer(MessageAnswer::maNo);
    EXPECT_EQ(RunCommand(book, Save).outcome, Outcome::ocCancelled);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text,
              "工作文件只能保存前 15999 条记录，其后的 3 条记录将不被保存。仍要保存吗？");
    EXPECT_EQ(prompts.messages[1].buttons, MessageButtons::mbYesNo);
    EXPECT_EQ(ReadBytes(job), common::JoinLines(MakeJobLines(16002)));

    // Only this answer lets the file shrink to 15999 records. The messages then number three: the
    // notice, the declined question and the accepted one.
    prompts.Answer(MessageAnswer::maYes);
    EXPECT_TRUE(RunCommand(book, Save).Done());
    EXPECT_EQ(ReadBytes(job), common::JoinLines(MakeJobLines(15999)));
    // Once the file holds what the grid holds, Save asks nothing more.
    EXPECT_TRUE(RunCommand(book, Save).Done());
    EXPECT_EQ(prompts.messages.size(), 3u);
}

// The command line does not cut at 15999 records, so it needs an upper bound of its own. The file
// is refused as a whole, not shortened, through either way of opening it.
TEST_F(PointBookTest, AJobTooLargeToHoldIsRefusedAndTheOpenJobStays) {
    OpenJob("Small.JPT", MakeJobLines(2));
    std::string huge;
    huge.reserve((kJobLineLimit + 1) * 3);
    // The comparison with <= writes one line more than the limit, the smallest file that must be
    // refused. Each line takes three bytes, which is the factor in the reserve above.
    for (std::size_t i = 0; i <= kJobLineLimit; ++i)
        huge += "x\r\n";
    const std::filesystem::path file = dir / "Huge.JPT";
    testing_support::WriteBytes(file, huge);
    huge.clear();
    const CommandResult by_command_line = OpenFromCommandLine(book, {file});
    ASSERT_EQ(by_command_line.outcome, Outcome::ocFailed);
    EXPECT_NE(by_command_line.error->Message().find("超过可打开的 2000000 行"), std::string::npos)
        << by_command_line.error->Message();
    EXPECT_EQ(OpenFile(book, file).outcome, Outcome::ocFailed);
    // Both attempts ran on the same book, so this shows that neither replaced the lines or the
    // path before finding the file too long.
    EXPECT_EQ(book.table.Lines(), MakeJobLines(2));
    EXPECT_EQ(book.job.path, dir / "Small.JPT");
}

} // namespace
