// The main window: a view over one point book. It builds the toolbar, menus, grid, text
// view and status bar, forwards every command to the point book, shows the book's state, and
// shows failures in the error box. Modal windows open through ExecModal.
#pragma once

#include "app/command_table.h"
#include "common/settings_folder.h"
#include "desk/gis_import.h"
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
    // place of the program's directory (empty: the program's folder). Runs StartUp: the
    // splash, the initial job, and the command-line open.
    MainWindow(std::vector<std::filesystem::path> arguments, std::filesystem::path program_folder,
               desk::TransferRun& transfer_run, common::SettingsFolder settings_folder = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    desk::PointBook& Book() { return *book_; }

    // The window's parts. Each keeps its form's object name ("Edit1", "StringGrid1"), which
    // styles and tests look it up by.
    QFrame* Toolbar() const { return toolbar_; }
    QLineEdit* SearchBox() const { return search_box_; }
    PointGrid* Grid() const { return grid_; }
    PointTableModel* GridModel() const { return model_; }
    QPlainTextEdit* TextView() const { return text_view_; }
    StatusPanels* StatusBar() const { return status_bar_; }
    QMenuBar* MenuBar() const { return menu_bar_; }
    QFileDialog* OpenDialog() const { return open_dialog_; }
    QFileDialog* SaveDialog() const { return save_dialog_; }
    // A menu, menu item or speed button by its object name ("MenuJobNew", "Button_Find").
    QMenu* Menu(const std::string& name) const;
    QAction* Action(const std::string& name) const;
    QToolButton* SpeedButton(const std::string& name) const;
    // The plan view beside the window, with its menu item and button.
    PlanViewLink& PlanView() const { return *plan_view_; }

    // ---- Job commands ----
    void NewJob();
    void OpenJob();
    void SaveJob();
    void SaveJobAs();
    void Exit();
    void ShowAbout();

    // ---- Record commands ----
    void SortRecords();
    void DeleteRecord();
    void ClearRecords();
    void FindPoint();
    // Undo and redo of the table's changes (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z).
    void Undo();
    void Redo();
    // A recent job of the 文件 menu, opened as Open opens its file.
    void OpenRecentJob(const std::filesystem::path& file);
    RecentJobsMenu& RecentJobs() { return *recent_jobs_; }

    // ---- Commands whose work lives in other windows ----
    // Receive from the instrument: New (BeginReceive), TransferDirection receive, the transfer
    // window (TransferWindow) through ExecModal, then ShowReceivedRecords.
    void ReceiveFromInstrument();
    // Send to the instrument: BeginSend, then the transfer window when there is a line.
    void SendToInstrument();
    // Print the point book after the print dialog (opened through ExecModal).
    void PrintBook();
    // Import a foreign point file, through OpenDialog (shared with Open).
    void ImportPointFile();
    // Export to a foreign format, through SaveDialog (shared with Save As).
    void ExportPointFile();
    // Export to a GIS or CAD format through its own dialog (desk::ExportToGis).
    void ExportToGis();
    void ImportInstrumentFile();
    void ImportGisFile();
    // The user-defined export format dialog (UserFormatDialog).
    void EditUserFormat();
    void TransformCoordinates();
    // The plan view beside the window (F8, its toolbar button).
    void ShowPlanView();
    // A menu item's or speed button's command (command_table.h).
    void RunWindowCommand(WindowCommand command);

    // Shows the text view's lines again when they changed; the idle handler does it too.
    void RefreshTextView();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A job file or a file of an import format dropped on the window (file_drop.h).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The close box, Alt+F4 and the system menu run Exit's question.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildDialogs(const std::filesystem::path& program_folder);
    void BuildToolbar();
    void BuildMenus();
    void BuildClientArea();
    void ListenToBook();
    void StartUp(const std::vector<std::filesystem::path>& arguments);

    void ShowStatusTip(const QString& hint);
    void RunIdleWork();
    void ProcessPaintEvents();
    void ShowBookState();
    void FollowBookCursor();
    bool GridKeyDown(QKeyEvent& key);
    bool SearchBoxKeyDown(QKeyEvent& key);

    // Runs a command: an escaping exception goes to the error box, like a failed command.
    template <typename Command> void Run(Command&& command);
    void ShowFailure(const desk::CommandResult& result);
    // ShowFailure, and a job file opened or saved goes to the top of the recent jobs.
    void ShowJobResult(const desk::CommandResult& result);

    std::unique_ptr<desk::PointBook> book_;
    desk::TransferRun& transfer_run_;
    desk::InstrumentImportDialog instrument_import_;
    desk::GisImportDialog gis_import_;
    common::SettingsFolder settings_folder_;
    QFileDialog* open_dialog_ = nullptr;
    QFileDialog* save_dialog_ = nullptr;
    std::unique_ptr<QPrinter> printer_; // the print dialog's printer, made on the first print
    QFrame* toolbar_ = nullptr;
    QLineEdit* search_box_ = nullptr;
    PointTableModel* model_ = nullptr;
    PointGrid* grid_ = nullptr;
    QPlainTextEdit* text_view_ = nullptr;
    StatusPanels* status_bar_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QToolButton*> buttons_;
    PlanViewLink* plan_view_ = nullptr;     // a child of the window
    RecentJobsMenu* recent_jobs_ = nullptr; // a child of the file menu

    bool text_view_stale_ = true;
    bool exiting_ = false; // Exit has asked its question: the window closes without another
};

} // namespace app
