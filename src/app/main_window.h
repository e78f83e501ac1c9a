// The main window: a view over one point book. It builds the toolbar, menus, grid, text
// view and status bar, forwards every command to the point book, shows the book's state, and
// shows failures in the error box. Modal windows open through ExecModal.
#pragma once

#include "common/settings_folder.h"
#include "desk/instrument_import.h"
#include "desk/point_book.h"
#include "desk/transfer_course.h"

#include <QMainWindow>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QFrame;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPrinter;
class QToolButton;

namespace app {

class PlanViewLink;
class PointGrid;
class PointTableModel;
class RecentJobsMenu;
class StatusPanels;

class MainWindow : public QMainWindow {
public:
    static constexpr int kWidth = 559;
    static constexpr int kHeight = 735;
    static constexpr int kToolbarHeight = 40;

    // `arguments` are the program's arguments without the program itself; `program_folder` is
    // where the file dialogs start; `transfer_run` is what every transfer of the run shares and
    // outlives the window; `settings_folder` is where the settings file's rules look for it in
    // place of the program's directory (empty: the program's folder). Runs FormCreate: the
    // splash, the initial job, and the command-line open.
    MainWindow(std::vector<std::filesystem::path> arguments, std::filesystem::path program_folder,
               desk::TransferRun& transfer_run, common::SettingsFolder settings_folder = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    desk::PointBook& Book() { return *book_; }

    // The window's parts, named after their kind and number on the form (Edit1, StringGrid1).
    QFrame* Panel1() const { return panel1_; }
    QLineEdit* Edit1() const { return edit1_; }
    PointGrid* StringGrid1() const { return grid_; }
    PointTableModel* GridModel() const { return model_; }
    QPlainTextEdit* RichEdit1() const { return rich_edit1_; }
    StatusPanels* StatusBar1() const { return status_bar1_; }
    QMenuBar* MainMenu1() const { return main_menu1_; }
    QFileDialog* OpenDialog1() const { return open_dialog1_; }
    QFileDialog* SaveDialog1() const { return save_dialog1_; }
    // A menu, menu item or speed button by its object name ("MenuJobNew", "Button_Find").
    QMenu* Menu(const std::string& name) const;
    QAction* Action(const std::string& name) const;
    QToolButton* SpeedButton(const std::string& name) const;
    // The plan view beside the window, with its menu item and button.
    PlanViewLink& PlanView() const { return *plan_view_; }

    // ---- Job commands ----
    void MenuJobNewClick();
    void MenuJobOpenClick();
    void MenuJobSaveClick();
    void MenuJobSaveAsClick();
    void MenuJobExitClick();
    void HelpAboutClick();

    // ---- Record commands ----
    void MenuSortRecClick();
    void MenuDelRecClick();
    void MenuClearRecClick();
    void Button_SortClick();
    void Button_DelClick();
    void Button_ClearClick();
    void Button_FindClick();
    // Undo and redo of the table's changes (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z).
    void MenuUndoClick();
    void MenuRedoClick();
    // A recent job of the 文件 menu, opened as Open opens its file.
    void OpenRecentJobClick(const std::filesystem::path& file);
    RecentJobsMenu& RecentJobs() { return *recent_jobs_; }

    // ---- Commands whose work lives in other windows ----
    // Receive from the instrument: New (BeginReceive), TransferDirection receive, the transfer
    // window (TransferWindow) through ExecModal, then ShowReceivedRecords.
    void MenuReceiveClick();
    // Send to the instrument: BeginSend, then the transfer window when there is a line.
    void Menu_SendClick();
    // Print the point book after the print dialog (opened through ExecModal).
    void MenuJobPrintClick();
    // Import a foreign point file, through OpenDialog1 (shared with Open).
    void MenuJobImportClick();
    // Export to a foreign format, through SaveDialog1 (shared with Save As).
    void MenuJobExportClick();
    void MenuInstrumentImportClick();
    // The user-defined export format dialog (UserFormatDialog).
    void MenuDefDataFormClick();
    void Button_ImportClick() { MenuReceiveClick(); }
    void Button_ExportClick() { Menu_SendClick(); }

    // Shows the text view's lines again when they changed; the idle handler does it too.
    void RefreshTextView();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A job file or a file of an import format dropped on the window (file_drop.h).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // FormClose: the close box, Alt+F4 and the system menu run Exit's question.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildDialogs(const std::filesystem::path& program_folder);
    void BuildToolbar();
    void BuildMenus();
    void BuildClientArea();
    void ListenToBook();
    void FormCreate(const std::vector<std::filesystem::path>& arguments);

    void AppHint(const QString& hint);
    void AppIdle();
    void ProcessPaintEvents();
    void ShowBookState();
    void FollowBookCursor();
    bool StringGrid1KeyDown(QKeyEvent& key);
    bool Edit1KeyDown(QKeyEvent& key);

    // Runs a command: an escaping exception goes to the error box, like a failed command.
    template <typename Command> void Run(Command&& command);
    void ShowFailure(const desk::CommandResult& result);
    // ShowFailure, and a job file opened or saved goes to the top of the recent jobs.
    void ShowJobResult(const desk::CommandResult& result);

    std::unique_ptr<desk::PointBook> book_;
    desk::TransferRun& transfer_run_;
    desk::InstrumentImportDialog instrument_import_;
    common::SettingsFolder settings_folder_;
    QFileDialog* open_dialog1_ = nullptr;
    QFileDialog* save_dialog1_ = nullptr;
    std::unique_ptr<QPrinter> printer_; // PrintDialog1's printer, made on the first print
    QFrame* panel1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    PointTableModel* model_ = nullptr;
    PointGrid* grid_ = nullptr;
    QPlainTextEdit* rich_edit1_ = nullptr;
    StatusPanels* status_bar1_ = nullptr;
    QMenuBar* main_menu1_ = nullptr;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QToolButton*> buttons_;
    PlanViewLink* plan_view_ = nullptr;     // a child of the window
    RecentJobsMenu* recent_jobs_ = nullptr; // a child of the file menu

    bool text_view_stale_ = true;
    bool exiting_ = false; // Exit has asked its question: the window closes without another
};

} // namespace app
