// Import, export and the user-defined format from the main window's menus, through the real
// widget file dialogs driven as a user drives them: the entry picked in the type list, the name
// typed, the accept button clicked.
#include "app/main_window.h"
#include "desk/job_commands.h"

#include "app/status_panels.h"
#include "app/user_format_dialog.h"
#include "common/line_file.h"
#include "exchange/export_file.h"
#include "exchange/export_formats.h"
#include "pointbook/point_line.h"
#include "settings_file_text.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace fs = std::filesystem;
using testing_support::CountEntries;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using testing_support::kPortLines;
using testing_support::kSurveyName;
using testing_support::Section;

// "点" as content bytes.
const std::string kPoint = "\xB5\xE3";

std::vector<std::string> SmallJob() {
    return {pointbook::MakePointLine("P1", "TREE", "350.123", "120.456", "45.600"),
            pointbook::MakePointLine(kPoint + "2", "", "12.5", "-0.000", "7")};
}

// What the user saw when a file dialog came up.
struct SeenDialog {
    int position = 0; // 1-based entry selected in the type list
    QString name;     // the name box
};

QPushButton* AcceptButton(QFileDialog& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// Shows the widget dialog, picks entry `position` with the keyboard, types `name` (ASCII) and
// clicks the accept button; `position` 0 cancels instead. `after` runs once it was accepted.
int DriveFileDialog(QDialog& dialog, int position, const QString& name, SeenDialog* seen,
                    const std::function<void()>& after = {}) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (!files) {
        ADD_FAILURE() << "expected a file dialog, got " << dialog.windowTitle().toStdString();
        return QDialog::Rejected;
    }
    EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
    files->show();
    auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name_edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* accept = AcceptButton(*files);
    if (!types || !name_edit || !accept) {
        ADD_FAILURE() << "the widget file dialog lacks its type list, name box or button";
        files->reject();
        return QDialog::Rejected;
    }
    if (seen)
        *seen = {types->currentIndex() + 1, name_edit->text()};
    if (position == 0) {
        files->reject();
        return files->result();
    }
    // Typed with the name box focused, as a user types: the list's earlier selection goes.
    QWidget* const previous_window = QApplication::activeWindow();
    QApplication::setActiveWindow(files);
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 1; i < position; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(types->currentIndex(), position - 1);
    name_edit->setFocus();
    name_edit->selectAll();
    QTest::keyClicks(name_edit, name);
    QTest::mouseClick(accept, Qt::LeftButton);
    EXPECT_FALSE(files->isVisible()) << "the dialog did not take " << name.toStdString();
    if (previous_window)
        QApplication::setActiveWindow(previous_window);
    if (after)
        after();
    return files->result();
}

// The window with the program folder `folder` (the fixture's) and its own current folder, so
// the settings file is looked up in two temporary folders.
class ExchangeWindowTest : public testing_support::WindowTest {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(current.path());
    }
    void TearDown() override {
        form.reset();
        fs::current_path(previous_);
    }

    // Starts with the small job opened from the command line, so the job is no new job.
    void StartWithJob() {
        ASSERT_FALSE(common::WriteLineFile(folder / "Small.JPT", SmallJob()));
        Start({folder / "Small.JPT"});
        for (QFileDialog* dialog : {form->OpenDialog(), form->SaveDialog()})
            dialog->setOption(QFileDialog::DontUseNativeDialog);
        ASSERT_FALSE(Book().job.is_new);
    }

    void Pick(int position, const char* name, SeenDialog* seen = nullptr,
              std::function<void()> after = {}) {
        script.Then([=](QDialog& dialog) {
            return DriveFileDialog(dialog, position, QString::fromLatin1(name), seen, after);
        });
    }

    void Export() { form->Action("MenuJobExport")->trigger(); }
    void Import() { form->Action("MenuJobImport")->trigger(); }

    QString PanelOne() const { return form->StatusBar()->PanelText(1); }

    // A refused import has kept the job: the grid still shows the lines it keeps, and its count
    // and file stay.
    void ExpectRefusedImport(const QString& panel_before) {
        EXPECT_EQ(Cell(1, 0), "P1");
        EXPECT_EQ(Cell(2, 1), "12.5");
        EXPECT_EQ(Cell(3, 0), "");
        EXPECT_EQ(Book().table.Lines(), SmallJob());
        EXPECT_EQ(PanelOne(), panel_before);
        EXPECT_FALSE(Book().job.is_new);
    }

    // The core's export of the job's lines in the entry at `position`.
    std::string CoreExport(int position) {
        exchange::UserFormat format;
        if (!exchange::LoadUserFormat(format, current.path(), folder.path()))
            format = exchange::DefaultUserFormat();
        const fs::path reference = reference_folder / ("entry" + std::to_string(position));
        EXPECT_FALSE(exchange::WriteExportFile(reference, *exchange::ExportFormatAt(position),
                                               SmallJob(), format));
        return ReadBytes(reference);
    }

    TempDir current;
    TempDir reference_folder;

private:
    fs::path previous_;
};

// ---- Export ----

TEST_F(ExchangeWindowTest, EachOfTheSevenExportEntriesWritesItsOwnFormat) {
    WriteBytes(current / "Commpara", kPortLines + Section(kSurveyName, "csv", "401231"));
    StartWithJob();
    const char* names[] = {"e1.pts", "e2.dat", "e3.dat", "e4.DAT", "e5.TXT", "e6.DXF", "e7.csv"};
    for (int position = 1; position <= 7; ++position) {
        SCOPED_TRACE(position);
        Pick(position, names[position - 1]);
        Export();
        EXPECT_TRUE(script.Exhausted());
        EXPECT_EQ(ReadBytes(folder / names[position - 1]), CoreExport(position));
    }
    EXPECT_EQ(ReadBytes(folder / "e3.dat").substr(0, 34), "1,P1,TREE,350.123,120.456,45.600\r\n");
    EXPECT_EQ(ReadBytes(folder / "e7.csv").substr(0, 34), "1,TREE,P1,350.123,120.456,45.600\r\n");
    EXPECT_NE(ReadBytes(folder / "e2.dat"), ReadBytes(folder / "e3.dat"));

    ASSERT_EQ(script.file_dialogs.size(), 7u);
    EXPECT_EQ(script.file_dialogs[0].title, "导出为");
    EXPECT_EQ(script.file_dialogs[0].mode, QFileDialog::AcceptSave);
    EXPECT_EQ(
        script.file_dialogs[0].name_filters,
        QStringList(
            {QStringLiteral("拓普康 GTS700/600/800 Points(*.pts)"),
             QStringLiteral("SCS2002 坐标文件(*.dat)"), QStringLiteral("SV300坐标文件(*.dat)"),
             QStringLiteral("CASS5.X文件(*.DAT)"), QStringLiteral("文本文件(逗号分隔)(*.TXT)"),
             QStringLiteral("AutoCAD DXF 文件(*.DXF)"), QStringLiteral("测量(自定义) (*.csv)")}));
    EXPECT_EQ(script.file_dialogs[0].default_suffix, "pts");
    // The export changes nothing of the job.
    EXPECT_EQ(Book().table.Lines(), SmallJob());
    EXPECT_FALSE(Book().job.is_new);
    EXPECT_FALSE(Book().table.Modified());
    EXPECT_EQ(form->windowTitle().toStdString(), Book().shown.Title());
}

TEST_F(ExchangeWindowTest, ABareNameGetsTheSelectedEntrysExtension) {
    WriteBytes(current / "Commpara", kPortLines + Section(kSurveyName, "csv", "401231"));
    StartWithJob();
    const char* saved[] = {"plan1.pts", "plan2.dat", "plan3.dat", "plan4.DAT",
                           "plan5.TXT", "plan6.DXF", "plan7.csv"};
    for (int position = 1; position <= 7; ++position) {
        SCOPED_TRACE(position);
        const std::string typed = "plan" + std::to_string(position);
        Pick(position, typed.c_str());
        Export();
        EXPECT_TRUE(script.Exhausted());
        EXPECT_FALSE(fs::exists(folder / typed));
        EXPECT_EQ(ReadBytes(folder / saved[position - 1]), CoreExport(position));
    }
}

TEST_F(ExchangeWindowTest, ABareNameInAUserFormatWithoutExtensionStaysBare) {
    WriteBytes(current / "Commpara", kPortLines + Section(kSurveyName, "", "012340"));
    StartWithJob();
    Pick(7, "plan");
    Export();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_EQ(ReadBytes(folder / "plan"), CoreExport(7));
}

struct SeventhEntryCase {
    const char* settings; // "" for no settings file
    const char* entry;
    const char* suffix;
};

TEST_F(ExchangeWindowTest, TheSeventhEntryComesFromTheStoredDefinition) {
    const SeventhEntryCase cases[] = {
        {"", "自定义数据格式(自定义) (*.dat)", "pts"},
        {"\r\n[UserDefFormat1]\r\nDefName=Mine\r\nDefFileExt=csv\r\nDefOrderWord=012340\r\n",
         "Mine(自定义) (*.csv)", "pts"},
        {"\r\n[UserDefFormat1]\r\nDefName=Mine\r\nDefFileExt=\r\nDefOrderWord=012340\r\n",
         "Mine(自定义) (*.*)", ""},
        // Saved with an empty name: not loadable, so the export's own default shows.
        {"\r\n[UserDefFormat1]\r\nDefName=\r\nDefFileExt=txt\r\nDefOrderWord=012340\r\n",
         "自定义数据格式(自定义) (*.dat)", "pts"},
    };
    StartWithJob();
    for (const SeventhEntryCase& entry : cases) {
        SCOPED_TRACE(entry.entry);
        std::error_code ignored;
        fs::remove(current / "Commpara", ignored);
        if (*entry.settings)
            WriteBytes(current / "Commpara", entry.settings);
        script.CancelFile();
        Export();
        ASSERT_FALSE(script.file_dialogs.empty());
        const auto& shown = script.file_dialogs.back();
        ASSERT_EQ(shown.name_filters.size(), 7);
        EXPECT_EQ(shown.name_filters[6], QString::fromUtf8(entry.entry));
        EXPECT_EQ(shown.default_suffix, entry.suffix);
    }
}

TEST_F(ExchangeWindowTest, WithoutAnExtensionTheSeventhEntryAddsNoneToATypedName) {
    WriteBytes(current / "Commpara", Section("Mine", "", "012341"));
    StartWithJob();
    Pick(7, "plain");
    Export();
    EXPECT_EQ(ReadBytes(folder / "plain"),
              "1,P1,350.123,120.456,45.600,TREE\r\n2," + kPoint + "2,12.5,-0.000,7\r\n");
    EXPECT_EQ(CountEntries(folder.path()), 2); // the job and the export
}

TEST_F(ExchangeWindowTest, AFailedExportIsShownInTheErrorBox) {
    StartWithJob();
    WriteBytes(folder / "blocker", "not a folder");
    Pick(1, "blocker/out.pts");
    script.Press(QMessageBox::Ok);
    Export();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "StationLink");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[0].text.rfind("无法写入文件“", 0), 0u) << script.boxes[0].text;
    EXPECT_NE(script.boxes[0].text.find("out.pts"), std::string::npos) << script.boxes[0].text;
    EXPECT_EQ(ReadBytes(folder / "blocker"), "not a folder");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ExchangeWindowTest, TheSaveDialogKeepsItsEntryAndFileAcrossSaveAsAndExport) {
    StartWithJob();
    Pick(5, "list.TXT");
    Export();
    const std::string first = ReadBytes(folder / "list.TXT");
    ASSERT_EQ(first, CoreExport(5));

    // The next export opens on the same entry, proposing the job's name with the entry's
    // extension; choosing an existing file asks first.
    SeenDialog seen;
    WriteBytes(folder / "list.TXT", "old");
    Pick(5, "list.TXT", &seen);
    script.Press(QMessageBox::Yes);
    Export();
    EXPECT_EQ(seen.position, 5);
    EXPECT_EQ(seen.name, QStringLiteral("Small.TXT"));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "警告");
    EXPECT_EQ(ReadBytes(folder / "list.TXT"), first);

    // Save As leaves its own entry for the export, whose name is the job's under that entry:
    // never the job file itself under the pts entry.
    Pick(1, "Saved.JPT");
    form->Action("MenuJobSaveAs")->trigger();
    Pick(0, "", &seen);
    Export();
    EXPECT_EQ(seen.position, 1);
    EXPECT_EQ(seen.name, QStringLiteral("Saved.pts"));
    EXPECT_TRUE(script.Exhausted());
}

// ---- Import ----

struct ImportCase {
    int position;
    const char* name;
    std::string bytes;
    const char* z1; // Z of the first record as the table shows it
    const char* n2; // N of the second record
};

TEST_F(ExchangeWindowTest, EachImportEntryReadsItsFormatIntoTheTable) {
    const ImportCase cases[] = {
        {1, "in.pts", "P1,120.456,350.123,45.600,TREE\r\nQ2,2.5,1.5,3.5,WALL\r\n", "45.600", "1.5"},
        {2, "scs.dat",
         "2\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.6\r\nQ2\r\nWALL\r\n1.5\r\n2.5\r\n3.5\r\nE",
         "45.600", "1.500"},
        // The same pattern as the entry before: the position tells them apart.
        {3, "sv.dat", "1,P1,TREE,350.123,120.456,45.600\r\n2,Q2,WALL,1.5,2.5,3.5\r\n", "45.600",
         "1.5"},
        {4, "in.DAT", "P1,TREE,120.456,350.123,45.600\r\nQ2,WALL,2.5,1.5,3.5\r\n", "45.600", "1.5"},
        {5, "in.TXT", "P1,TREE,350.123,120.456,45.600\r\nQ2,WALL,1.5,2.5,3.5\n", "45.600", "1.5"},
    };
    StartWithJob();
    const std::string title = form->windowTitle().toStdString();
    for (const ImportCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        WriteBytes(folder / entry.name, entry.bytes);
        ASSERT_TRUE(desk::OpenFile(Book(), folder / "Small.JPT").Done());
        ASSERT_FALSE(Book().job.is_new);
        Pick(entry.position, entry.name);
        Import();
        EXPECT_EQ(Book().dialogs.LastChoice(desk::FileDialog::fdOpen).filter_index, entry.position);
        EXPECT_EQ(Book().dialogs.LastChoice(desk::FileDialog::fdOpen).path, folder / entry.name);
        EXPECT_TRUE(script.Exhausted());
        EXPECT_TRUE(script.boxes.empty());

        EXPECT_EQ(Cell(1, 0), "P1");
        EXPECT_EQ(Cell(1, 1), "350.123");
        EXPECT_EQ(Cell(1, 2), "120.456");
        EXPECT_EQ(Cell(1, 3), entry.z1);
        EXPECT_EQ(Cell(1, 4), "TREE");
        EXPECT_EQ(Cell(2, 0), "Q2");
        EXPECT_EQ(Cell(2, 1), entry.n2);
        EXPECT_EQ(Cell(2, 4), "WALL");
        EXPECT_EQ(Cell(3, 0), "");
        EXPECT_EQ(Book().table.Lines().size(), 2u);
        EXPECT_EQ(PanelOne(), QStringLiteral("点号总数:2"));
        EXPECT_EQ(Cursor(), std::make_pair(1, 0));
        EXPECT_TRUE(Book().job.is_new);
        EXPECT_EQ(form->windowTitle().toStdString(), title);
        EXPECT_EQ(form->GridModel()
                      ->data(form->GridModel()->index(app::PointTableModel::ModelRow(2), 0))
                      .toString(),
                  QStringLiteral("Q2"));
    }
    ASSERT_FALSE(script.file_dialogs.empty());
    EXPECT_EQ(script.file_dialogs[0].title, "导入");
    EXPECT_EQ(script.file_dialogs[0].mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(script.file_dialogs[0].default_suffix, "pts");
    EXPECT_EQ(
        script.file_dialogs[0].name_filters,
        QStringList({QStringLiteral("拓普康 GTS700/600/800 Points(*.pts)"),
                     QStringLiteral("SCS2002 坐标文件(*.dat)"),
                     QStringLiteral("SV300坐标文件(*.dat)"), QStringLiteral("CASS5.X文件(*.DAT)"),
                     QStringLiteral("文本文件(逗号分隔)(*.TXT)")}));
}

TEST_F(ExchangeWindowTest, AMismatchedScsFileIsRejectedAndTheJobStays) {
    const std::string body = "P1\r\nTREE\r\n1\r\n2\r\n3\r\nQ2\r\n\r\n4\r\n5\r\n6\r\n"
                             "R3\r\n\r\n7\r\n8\r\n9\r\n";
    const std::string files[] = {"03\r\n" + body + "E", "3\r\n" + body + "e",
                                 "3\r\n" + body + "E\r\n\r\n", "2\r\n" + body + "E"};
    StartWithJob();
    // The same file with a well-formed count and end mark is taken.
    WriteBytes(folder / "good.dat", "3\r\n" + body + "E");
    Pick(2, "good.dat");
    Import();
    ASSERT_EQ(Book().table.Lines().size(), 3u);

    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(desk::OpenFile(Book(), folder / "Small.JPT").Done());
        const QString panel = PanelOne();
        script.boxes.clear();
        WriteBytes(folder / "bad.dat", bytes);
        Pick(2, "bad.dat");
        script.Press(QMessageBox::Ok);
        Import();
        EXPECT_TRUE(script.Exhausted());
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].text, "数据格式不符，无法导入！");
        EXPECT_EQ(script.boxes[0].title, "警告");
        EXPECT_EQ(script.boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(script.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        ExpectRefusedImport(panel);
    }
}

TEST_F(ExchangeWindowTest, AFileThatCannotBeReadShowsTheImportErrorAndThenTheReason) {
    StartWithJob();
    const QString panel = PanelOne();
    WriteBytes(folder / "gone.pts", "P1,1,2,3,X\r\n");
    // The file goes away between the dialog and the read.
    Pick(1, "gone.pts", nullptr, [this] { fs::remove(folder / "gone.pts"); });
    script.Press(QMessageBox::Ok);
    script.Press(QMessageBox::Ok);
    Import();
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[0].text, "导入错误！");
    EXPECT_EQ(script.boxes[0].title, "警告");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(script.boxes[1].title, "StationLink");
    EXPECT_EQ(script.boxes[1].icon, QMessageBox::Critical);
    EXPECT_NE(script.boxes[1].text.find("gone.pts"), std::string::npos) << script.boxes[1].text;
    ExpectRefusedImport(panel);
}

TEST_F(ExchangeWindowTest, TheOpenDialogKeepsItsEntryAndFileAcrossImportAndOpen) {
    StartWithJob();
    WriteBytes(folder / "sv.dat", "1,P1,TREE,350.123,120.456,45.600\r\n");
    Pick(3, "sv.dat");
    Import();
    SeenDialog seen;
    script.Press(QMessageBox::No); // the imported records are a change
    Pick(0, "", &seen);
    Import();
    EXPECT_EQ(seen.position, 3);
    EXPECT_EQ(seen.name, QStringLiteral("sv.dat"));

    // Open leaves its entry and name for the import, and the other way round.
    script.Press(QMessageBox::No);
    Pick(1, "Small.JPT", &seen);
    form->Action("MenuJobOpen")->trigger();
    EXPECT_EQ(seen.name, QStringLiteral("sv.dat"));
    Pick(0, "", &seen);
    Import();
    EXPECT_EQ(seen.position, 1);
    EXPECT_EQ(seen.name, QStringLiteral("Small.JPT"));
    EXPECT_TRUE(script.Exhausted());
}

TEST_F(ExchangeWindowTest, ImportedRecordsAreAChangeTheCloseBoxAsksAbout) {
    StartWithJob();
    WriteBytes(folder / "sv.dat", "1,P1,TREE,350.123,120.456,45.600\r\n");
    Pick(3, "sv.dat");
    Import();
    EXPECT_TRUE(Book().table.Modified());
    script.Press(QMessageBox::Cancel);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "您要保存对工作文件所作的更改吗？");
    EXPECT_EQ(Cell(1, 0), "P1");
}

TEST_F(ExchangeWindowTest, WhatAnImportChangedIsShownAfterIt) {
    StartWithJob();
    // A name of eleven characters: the point book keeps eight.
    WriteBytes(folder / "sv.dat", "1,LONGNAME123,TREE,350.123,120.456,45.600\r\n");
    Pick(3, "sv.dat");
    script.Press(QMessageBox::Ok);
    Import();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "提示");
    EXPECT_EQ(script.boxes[0].text, "1 个点名或编码长于 8 字节，已截短（第一个在第 1 行）");
    EXPECT_EQ(Cell(1, 0), "LONGNAME");
}

TEST_F(ExchangeWindowTest, AModifiedJobIsAskedAboutBeforeTheImportAndCancelStopsIt) {
    StartWithJob();
    TypeIntoCell(1, 0, QStringLiteral("A"));
    ASSERT_TRUE(Book().table.Modified());
    script.Press(QMessageBox::Cancel);
    Import();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "提示");
    EXPECT_TRUE(script.file_dialogs.empty());
    EXPECT_EQ(Cell(1, 0), "A");
    EXPECT_FALSE(Book().job.is_new);
}

// ---- The user-defined format ----

TEST_F(ExchangeWindowTest, TheFormatDialogShowsTheStoredDefinitionAndTheNextExportUsesItsEdits) {
    WriteBytes(current / "Commpara", kPortLines + Section(kSurveyName, "csv", "401231"));
    StartWithJob();
    script.Then([](QDialog& dialog) {
        auto* format_dialog = dynamic_cast<app::UserFormatDialog*>(&dialog);
        if (!format_dialog) {
            ADD_FAILURE() << "expected the format dialog";
            return int(QDialog::Rejected);
        }
        format_dialog->show();
        EXPECT_EQ(format_dialog->windowTitle(), QStringLiteral("自定义数据格式"));
        EXPECT_EQ(format_dialog->NameEdit()->text(), QStringLiteral("测量"));
        EXPECT_EQ(format_dialog->ExtensionEdit()->text(), QStringLiteral("csv"));
        EXPECT_TRUE(format_dialog->SerialNumberBox()->isChecked());
        const int stored[] = {4, 0, 1, 2, 3};
        const int edited[] = {3, 2, 1, 0, 4};
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(format_dialog->FieldList(k)->currentIndex(), stored[k - 1]) << k;
            format_dialog->FieldList(k)->setCurrentIndex(edited[k - 1]);
        }
        format_dialog->NameEdit()->setText(QStringLiteral("格式甲"));
        format_dialog->ExtensionEdit()->setText(QStringLiteral("txt"));
        QTest::mouseClick(format_dialog->OkButton(), Qt::LeftButton);
        return format_dialog->result();
    });
    form->Action("MenuDefDataForm")->trigger();
    EXPECT_TRUE(script.Exhausted());
    const std::string name = "\xB8\xF1\xCA\xBD\xBC\xD7"; // 格式甲
    EXPECT_EQ(ReadBytes(current / "Commpara"), kPortLines + Section(name, "txt", "321041"));

    Pick(7, "mine.txt");
    Export();
    EXPECT_EQ(script.file_dialogs.back().name_filters[6], QStringLiteral("格式甲(自定义) (*.txt)"));
    EXPECT_EQ(ReadBytes(folder / "mine.txt"),
              "1,45.600,120.456,350.123,P1,TREE\r\n2,7,-0.000,12.5," + kPoint + "2\r\n");
}

// Installed where its folder cannot be written, the program keeps the format in the user's
// configuration folder, and the next export reads it from there.
TEST_F(ExchangeWindowTest, AnInstalledProgramSavesTheFormatInTheUsersFolderAndExportsWithIt) {
    const TempDir user;
    settings_folder = {user.path(), false};
    StartWithJob();
    script.Then([](QDialog& dialog) {
        auto* format_dialog = dynamic_cast<app::UserFormatDialog*>(&dialog);
        EXPECT_NE(format_dialog, nullptr);
        if (!format_dialog)
            return int(QDialog::Rejected);
        format_dialog->NameEdit()->setText(QStringLiteral("Mine"));
        format_dialog->ExtensionEdit()->setText(QStringLiteral("txt"));
        format_dialog->FieldList(1)->setCurrentIndex(4);
        format_dialog->FieldList(5)->setCurrentIndex(0);
        QTest::mouseClick(format_dialog->OkButton(), Qt::LeftButton);
        return format_dialog->result();
    });
    form->Action("MenuDefDataForm")->trigger();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_EQ(ReadBytes(user / "Commpara"), Section("Mine", "txt", "412300"));
    EXPECT_FALSE(fs::exists(current / "Commpara"));
    EXPECT_FALSE(fs::exists(folder / "Commpara"));

    Pick(7, "mine.txt");
    Export();
    EXPECT_EQ(script.file_dialogs.back().name_filters[6], QStringLiteral("Mine(自定义) (*.txt)"));
    EXPECT_EQ(ReadBytes(folder / "mine.txt").substr(0, 5), "TREE,");
}

TEST_F(ExchangeWindowTest, CancellingTheFormatDialogLeavesTheSettingsFile) {
    const std::string stored = kPortLines + Section(kSurveyName, "csv", "401231");
    WriteBytes(current / "Commpara", stored);
    StartWithJob();
    script.Then([](QDialog& dialog) {
        auto* format_dialog = dynamic_cast<app::UserFormatDialog*>(&dialog);
        EXPECT_NE(format_dialog, nullptr);
        if (!format_dialog)
            return int(QDialog::Rejected);
        format_dialog->NameEdit()->setText(QStringLiteral("Other"));
        format_dialog->CancelButton()->click();
        return format_dialog->result();
    });
    form->Action("MenuDefDataForm")->trigger();
    EXPECT_EQ(ReadBytes(current / "Commpara"), stored);
}

} // namespace
