// The main window: building it, showing the point book's state, and the command handlers.
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/command_table.h"
#include "app/content_text.h"
#include "app/coordinate_transform_dialog.h"
#include "app/edit_menu.h"
#include "app/error_box.h"
#include "app/file_drop.h"
#include "app/gis_export_dialog.h"
#include "app/modal_window.h"
#include "app/plan_view_link.h"
#include "app/point_book_printer.h"
#include "app/point_grid.h"
#include "app/point_table_model.h"
#include "app/qt_prompts.h"
#include "app/recent_jobs_menu.h"
#include "app/screen_placement.h"
#include "app/status_panels.h"
#include "app/transfer_window.h"
#include "app/user_format_dialog.h"
#include "app/window_fonts.h"
#include "app/window_texts.h"
#include "common/settings_file.h"
#include "desk/command_gate.h"
#include "desk/dropped_files.h"
#include "desk/exchange_commands.h"
#include "desk/gis_export.h"
#include "desk/gis_import.h"
#include "desk/instrument_import.h"
#include "desk/job_commands.h"
#include "desk/recent_jobs.h"
#include "desk/record_commands.h"
#include "desk/recovered_download.h"
#include "desk/undo_commands.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {
namespace {

constexpr int kButtonTop = 6;
constexpr QRect kSearchBoxPlace(278, 7, 120, 26);

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

template <typename Command> void MainWindow::Run(Command&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ShowErrorBox(this, QString::fromUtf8(error.what()));
    }
}

MainWindow::MainWindow(std::vector<std::filesystem::path> arguments,
                       std::filesystem::path program_folder, desk::TransferRun& transfer_run,
                       common::SettingsFolder settings_folder, QWidget* parent)
    : QMainWindow(parent), transfer_run_(transfer_run),
      settings_folder_(std::move(settings_folder)) {
    if (settings_folder_.directory.empty())
        settings_folder_ = {program_folder, true};
    setObjectName(QStringLiteral("Form1"));
    setAcceptDrops(true);
    setWindowIcon(QIcon(QStringLiteral(":/icons/program.png")));
    setFont(SongFont(18));
    resize(kWidth, kHeight);

    BuildDialogs(program_folder);
    book_ = std::make_unique<desk::PointBook>(MakeQtPrompts(*this, *open_dialog_, *save_dialog_),
                                              program_folder);
    book_->table.SetProgressHook([this] { ProcessPaintEvents(); });
    BuildMenus();
    recent_jobs_ =
        new RecentJobsMenu(*menus_["JOB"], *actions_["MenuJobExit"],
                           settings_folder_.directory / common::kSettingsFileName,
                           [this](const std::filesystem::path& file) { OpenRecentJob(file); });
    BuildClientArea();
    ListenToBook();
    plan_view_ = new PlanViewLink(*this, *book_); // hears the book's notices after the grid
    CentreOnScreen(*this);
    StartUp(arguments);
}

MainWindow::~MainWindow() {
    // The grid, its model and the plan view read the point book: they go first.
    delete plan_view_;
    delete grid_;
    delete model_;
}

void MainWindow::BuildDialogs(const std::filesystem::path& program_folder) {
    open_dialog_ = new QFileDialog(this);
    open_dialog_->setObjectName(QStringLiteral("OpenDialog1"));
    save_dialog_ = new QFileDialog(this);
    save_dialog_->setObjectName(QStringLiteral("SaveDialog1"));
    for (QFileDialog* dialog : {open_dialog_, save_dialog_})
        dialog->setDirectory(PathText(program_folder));
}

void MainWindow::BuildMenus() {
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName(QStringLiteral("MainMenu1"));
    // Menus keep the desktop's own font, as menus do everywhere else.
    menu_bar_->setFont(QApplication::font(menu_bar_));
    setMenuBar(menu_bar_);

    std::vector<QMenu*> menus;
    for (const MenuInfo& info : Menus()) {
        QMenu* menu = menu_bar_->addMenu(QString::fromUtf8(info.caption));
        menu->setObjectName(QString::fromLatin1(info.name));
        menu->setFont(QApplication::font(menu));
        menus_[info.name] = menu;
        menus.push_back(menu);
    }
    for (const MenuItemInfo& info : MenuItems()) {
        QMenu* menu = menus[static_cast<std::size_t>(info.menu)];
        if (!info.name) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(info.caption));
        action->setObjectName(QString::fromLatin1(info.name));
        if (info.shortcut.key() != Qt::Key_unknown)
            action->setShortcut(QKeySequence(info.shortcut));
        if (info.second_shortcut.key() != Qt::Key_unknown)
            action->setShortcuts({QKeySequence(info.shortcut), QKeySequence(info.second_shortcut)});
        const WindowCommand command = info.command;
        connect(action, &QAction::triggered, this, [this, command] { RunWindowCommand(command); });
        actions_[info.name] = action;
    }
    for (const MenuItemInfo& info : MenuItems()) {
        if (!info.name || !info.enabled_with)
            continue;
        QAction* item = actions_[info.name];
        QAction* leader = actions_[info.enabled_with];
        item->setEnabled(leader->isEnabled());
        connect(leader, &QAction::changed, item,
                [item, leader] { item->setEnabled(leader->isEnabled()); });
    }
}

void MainWindow::BuildToolbar() {
    toolbar_ = new QFrame;
    toolbar_->setObjectName(QStringLiteral("Panel1"));
    toolbar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    toolbar_->setFixedHeight(kToolbarHeight);

    for (const SpeedButtonInfo& info : SpeedButtons()) {
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setGeometry(info.x, kButtonTop, info.width, kSpeedButtonSize);
        button->setIcon(info.painted ? info.painted() : QIcon(QString::fromLatin1(info.picture)));
        button->setIconSize(QSize(info.picture_size, info.picture_size));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus
        button->setToolTip(ShortHint(info.hint));
        button->setStatusTip(LongHint(info.hint));
        const WindowCommand command = info.command;
        connect(button, &QToolButton::clicked, this,
                [this, command] { RunWindowCommand(command); });
        buttons_[info.name] = button;
    }
    for (const BevelInfo& info : Bevels()) {
        auto* bevel = new QFrame(toolbar_);
        bevel->setObjectName(QString::fromLatin1(info.name));
        bevel->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        bevel->setGeometry(info.x, 4, 2, kToolbarHeight - 8);
    }

    search_box_ = new QLineEdit(toolbar_);
    search_box_->setObjectName(QStringLiteral("Edit1"));
    search_box_->setGeometry(kSearchBoxPlace);
    search_box_->setToolTip(ShortHint(texts::kHintSearchBox));
    search_box_->setStatusTip(LongHint(texts::kHintSearchBox));
    search_box_->installEventFilter(this);
}

void MainWindow::BuildClientArea() {
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BuildToolbar();
    layout->addWidget(toolbar_);

    model_ = new PointTableModel(*book_, this);
    PointGridHooks hooks;
    hooks.select_cell = [this](int row, int column) {
        bool moved = false;
        Run([&] { moved = book_->table.SelectCell(row, column); });
        return moved;
    };
    hooks.editor.key_down = [this](QKeyEvent& key) { return GridKeyDown(key); };
    hooks.editor.is_command_shortcut = [](const QKeyEvent& key) { return IsCommandShortcut(key); };
    grid_ = new PointGrid(*model_, std::move(hooks), client);
    layout->addWidget(grid_, 1);

    text_view_ = new QPlainTextEdit(client);
    text_view_->setObjectName(QStringLiteral("RichEdit1"));
    text_view_->setReadOnly(true);
    text_view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_view_->setFont(TimesFont(14));
    text_view_->hide();
    layout->addWidget(text_view_, 1);

    setCentralWidget(client);
    status_bar_ = new StatusPanels(this);
    setStatusBar(status_bar_);
}

void MainWindow::ListenToBook() {
    desk::PointBookListener listener;
    listener.RowsChanged = [this](int first, int last) { model_->BookRowsChanged(first, last); };
    listener.RowCountChanging = [this](int old_count, int new_count) {
        model_->BookRowCountChanging(old_count, new_count);
    };
    listener.RowCountChanged = [this](int old_count, int new_count) {
        model_->BookRowCountChanged(old_count, new_count);
    };
    listener.LinesChanged = [this] { text_view_stale_ = true; };
    listener.CursorChanged = [this] { FollowBookCursor(); };
    listener.StateChanged = [this] { ShowBookState(); };
    book_->AddListener(std::move(listener));
}

void MainWindow::StartUp(const std::vector<std::filesystem::path>& arguments) {
    {
        AboutBox splash(this);
        splash.StartSplashTimer();
        ExecModal(splash);
    }
    // The hint handler is event(); the idle handler runs each time the loop is about to wait.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { RunIdleWork(); });
    // The dialog folders, the initial job, the empty grid and its columns and the status panels
    // are the point book's start-up state and the grid's set-up; the window shows them.
    ShowBookState();
    FollowBookCursor();
    Run([&] {
        ShowJobResult(desk::RunCommand(*book_, desk::OpenFromCommandLine, arguments));
        for (const std::filesystem::path& file : desk::FindLeftJournals(DownloadRecoveryFolders()))
            ShowFailure(desk::RunCommand(*book_, desk::OfferRecoveredDownload, file));
    });
}

// ---- Showing the point book ----

void MainWindow::ShowBookState() {
    setWindowTitle(Utf8(book_->shown.Title()));
    for (int panel = 0; panel < 3; ++panel)
        status_bar_->SetPanelText(panel, Utf8(book_->shown.PanelText(panel)));
    status_bar_->SetSimplePanel(book_->shown.SimplePanel());
    status_bar_->SetSimpleText(Utf8(book_->shown.SimpleText()));

    const bool grid_view = book_->shown.ShownView() == desk::View::vwGrid;
    if (grid_->isHidden() == grid_view) {
        text_view_->setVisible(!grid_view);
        grid_->setVisible(grid_view);
    }
    RefreshTextView();

    const bool enabled = book_->shown.CoordinateCommandsEnabled();
    for (const MenuInfo& info : Menus()) {
        if (info.availability == Availability::avCoordinateViewOnly) {
            menus_[info.name]->setEnabled(enabled);
            menus_[info.name]->menuAction()->setEnabled(enabled);
        }
    }
    for (const MenuItemInfo& info : MenuItems()) {
        if (info.name && info.availability == Availability::avCoordinateViewOnly)
            actions_[info.name]->setEnabled(enabled);
    }
    for (const SpeedButtonInfo& info : SpeedButtons()) {
        if (info.availability == Availability::avCoordinateViewOnly)
            buttons_[info.name]->setEnabled(enabled);
    }
    search_box_->setEnabled(enabled);
    ShowUndoItems(*actions_["MenuUndo"], *actions_["MenuRedo"], *book_);
}

void MainWindow::RefreshTextView() {
    if (!text_view_stale_ || text_view_->isHidden())
        return;
    QString text;
    bool first = true;
    for (const std::string& line : book_->table.Lines()) {
        if (!first)
            text += QLatin1Char('\n');
        text += DecodeContent(line);
        first = false;
    }
    text_view_->setPlainText(text);
    text_view_stale_ = false;
}

void MainWindow::FollowBookCursor() {
    // A move the grid itself asked for is shown by the grid once the book agreed.
    if (grid_->Guard().Asking())
        return;
    grid_->FollowCursor(book_->table.CurrentRow(), book_->table.CurrentColumn());
}

// ---- Hint, idle and progress ----

void MainWindow::ShowStatusTip(const QString& hint) {
    book_->shown.ShowHint(hint.toStdString(), book_->job.coordinate_view);
}

void MainWindow::RunIdleWork() {
    try {
        book_->table.RefreshCountWhenIdle();
        RefreshTextView();
    } catch (const std::exception&) {
        // Nothing to show from inside the event loop's wait; the next command reports.
    }
}

void MainWindow::ProcessPaintEvents() {
    // The window repaints, but keys and clicks wait until the loop is done: no command can
    // start in the middle of another one and find the point book half rewritten.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ShowStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool key_event =
        event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched == search_box_ && key_event) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride && IsCommandShortcut(*key)) {
            key->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && SearchBoxKeyDown(*key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Keys ----

bool MainWindow::GridKeyDown(QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    Run([&] { book_->table.KeyDown(enter ? desk::GridKey::gkEnter : desk::GridKey::gkOther); });
    return enter;
}

bool MainWindow::SearchBoxKeyDown(QKeyEvent& key) {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    FindPoint();
    return true;
}

// ---- Commands ----

void MainWindow::ShowFailure(const desk::CommandResult& result) {
    if (result.outcome == desk::Outcome::ocFailed && result.error)
        ShowErrorBox(this, *result.error);
}

void MainWindow::NewJob() {
    Run([&] { ShowFailure(desk::RunCommand(*book_, desk::New)); });
}

void MainWindow::ShowJobResult(const desk::CommandResult& result) {
    ShowFailure(result);
    if (result.Done() && !book_->job.is_new)
        recent_jobs_->Remember(book_->job.path);
}

void MainWindow::OpenRecentJob(const std::filesystem::path& file) {
    Run([&] {
        bool vanished = false;
        const desk::CommandResult result = desk::RunCommand(*book_, [&](desk::PointBook& book) {
            const desk::RecentJobResult opened = desk::OpenRecentJob(book, file);
            vanished = opened.vanished;
            return opened.result;
        });
        if (vanished)
            recent_jobs_->Forget(file);
        ShowJobResult(result);
    });
}

void MainWindow::OpenJob() {
    Run([&] { ShowJobResult(desk::RunCommand(*book_, desk::Open)); });
}

void MainWindow::SaveJob() {
    Run([&] { ShowJobResult(desk::RunCommand(*book_, desk::Save)); });
}

void MainWindow::SaveJobAs() {
    Run([&] { ShowJobResult(desk::RunCommand(*book_, desk::SaveAs)); });
}

void MainWindow::Exit() {
    bool may_exit = false;
    Run([&] {
        const desk::CommandResult result = desk::RunCommand(*book_, desk::QueryExit);
        ShowFailure(result);
        may_exit = result.Done();
    });
    if (!may_exit)
        return;
    exiting_ = true;
    close();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(*event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::filesystem::path> files = DroppedFiles(*event->mimeData());
    if (files.empty())
        return;
    event->acceptProposedAction();
    Run([&] {
        ShowJobResult(desk::RunCommand(*book_, desk::DropFiles, files,
                                       [this](const std::vector<int>& positions) {
                                           return ChooseDroppedFormat(*this, positions);
                                       }));
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exiting_) {
        Run([&] {
            const desk::CommandResult result = desk::RunCommand(*book_, desk::QueryExit);
            ShowFailure(result);
            exiting_ = result.Done();
        });
    }
    if (exiting_)
        event->accept();
    else
        event->ignore();
}

void MainWindow::ShowAbout() {
    AboutBox about(this);
    ExecModal(about);
}

void MainWindow::SortRecords() {
    Run([&] { desk::RunCommand(*book_, desk::Sort); });
}

void MainWindow::DeleteRecord() {
    Run([&] { desk::RunCommand(*book_, desk::Delete); });
}

void MainWindow::ClearRecords() {
    Run([&] { desk::RunCommand(*book_, desk::Clear); });
}

void MainWindow::Undo() {
    Run([&] { desk::RunCommand(*book_, desk::Undo); });
}

void MainWindow::Redo() {
    Run([&] { desk::RunCommand(*book_, desk::Redo); });
}

void MainWindow::FindPoint() {
    Run([&] {
        if (desk::RunCommand(*book_, desk::Find, EncodeContent(search_box_->text())) > 0)
            grid_->setFocus();
    });
}

// The commands below open windows of their own (transfer, print, import, export, format);
// each fills in its handler here.

void MainWindow::ReceiveFromInstrument() {
    Run([&] {
        const desk::CommandResult begun = desk::RunCommand(*book_, desk::BeginReceive);
        ShowFailure(begun);
        if (!begun.Done())
            return;
        {
            const PlanViewLink::ArrivingRecords arriving(*plan_view_);
            ShowTransferWindow(*this, *book_, transfer_run_, settings_folder_.directory);
        }
        desk::ShowReceivedRecords(*book_);
    });
}

void MainWindow::SendToInstrument() {
    Run([&] {
        if (desk::RunCommand(*book_, desk::BeginSend) &&
            desk::ConfirmSentTexts(*book_, [](std::string_view content) {
                return DecodeContent(content).toStdString();
            }))
            ShowTransferWindow(*this, *book_, transfer_run_, settings_folder_.directory);
    });
}

void MainWindow::PrintBook() {
    Run([&] {
        if (!printer_)
            printer_ = std::make_unique<QPrinter>();
        const bool grid = book_->job.coordinate_view;
        const auto layout =
            grid ? pointbook::PrintLayout::plPointList : pointbook::PrintLayout::plTextLines;
        // The paper shows the records as the grid holds them now, edits not yet written back
        // included; the lines themselves are left alone.
        const std::vector<std::string> lines =
            grid ? book_->table.Table().RecordRowLines() : book_->table.Lines();
        const auto error = RunPrintCommand(*printer_, lines, layout, book_->shown.Title(), this);
        if (error)
            ShowErrorBox(this, *error);
    });
}

void MainWindow::ImportPointFile() {
    Run([&] { ShowFailure(desk::RunCommand(*book_, desk::ImportPointFile)); });
}

void MainWindow::ExportPointFile() {
    Run([&] {
        ShowFailure(desk::RunCommand(*book_, desk::ExportPointFile,
                                     ExportSettingsFor(settings_folder_.directory)));
    });
}

void MainWindow::ImportInstrumentFile() {
    Run([&] {
        ShowFailure(desk::RunCommand(*book_, desk::ImportInstrumentFile, instrument_import_));
    });
}

void MainWindow::ExportToGis() {
    Run([&] {
        std::error_code code;
        const std::filesystem::path current = std::filesystem::current_path(code);
        ShowFailure(desk::RunCommand(
            *book_, desk::ExportToGis,
            [this](const desk::GisExportChoice& shown) { return ChooseGisExport(*this, shown); },
            current, settings_folder_.directory));
    });
}

// The job's grid is the coordinate system the user chose for the GIS export.
void MainWindow::ImportGisFile() {
    Run([&] {
        std::error_code code;
        const int grid = desk::LoadGisExportChoice(std::filesystem::current_path(code),
                                                   settings_folder_.directory)
                             .epsg;
        ShowFailure(desk::RunCommand(*book_, desk::ImportGisFile, gis_import_, grid));
    });
}

void MainWindow::ShowPlanView() {
    Run([&] {
        desk::RunCommand(*book_, [this](desk::PointBook&) { plan_view_->ShowPlanView(); });
    });
}

void MainWindow::RunWindowCommand(WindowCommand command) {
    switch (command) {
    case WindowCommand::wcNone:
        return;
    case WindowCommand::wcNewJob:
        return NewJob();
    case WindowCommand::wcOpenJob:
        return OpenJob();
    case WindowCommand::wcSaveJob:
        return SaveJob();
    case WindowCommand::wcSaveJobAs:
        return SaveJobAs();
    case WindowCommand::wcPrintBook:
        return PrintBook();
    case WindowCommand::wcImportPointFile:
        return ImportPointFile();
    case WindowCommand::wcExportPointFile:
        return ExportPointFile();
    case WindowCommand::wcExportToGis:
        return ExportToGis();
    case WindowCommand::wcImportInstrumentFile:
        return ImportInstrumentFile();
    case WindowCommand::wcImportGisFile:
        return ImportGisFile();
    case WindowCommand::wcExit:
        return Exit();
    case WindowCommand::wcSortRecords:
        return SortRecords();
    case WindowCommand::wcDeleteRecord:
        return DeleteRecord();
    case WindowCommand::wcClearRecords:
        return ClearRecords();
    case WindowCommand::wcUndo:
        return Undo();
    case WindowCommand::wcRedo:
        return Redo();
    case WindowCommand::wcShowPlanView:
        return ShowPlanView();
    case WindowCommand::wcFindPoint:
        return FindPoint();
    case WindowCommand::wcReceiveFromInstrument:
        return ReceiveFromInstrument();
    case WindowCommand::wcSendToInstrument:
        return SendToInstrument();
    case WindowCommand::wcEditUserFormat:
        return EditUserFormat();
    case WindowCommand::wcTransformCoordinates:
        return TransformCoordinates();
    case WindowCommand::wcShowAbout:
        return ShowAbout();
    }
}

void MainWindow::TransformCoordinates() {
    Run([&] {
        desk::RunCommand(*book_, [this](desk::PointBook& book) {
            CoordinateTransformDialog dialog(this, book);
            ExecModal(dialog);
        });
    });
}

void MainWindow::EditUserFormat() {
    Run([&] {
        UserFormatDialog format_dialog(
            this, std::filesystem::current_path(), settings_folder_.directory,
            settings_folder_.beside_program ? exchange::UserFormatTarget::utCurrentDirectory
                                            : exchange::UserFormatTarget::utWhereFound);
        ExecModal(format_dialog);
    });
}

// ---- Lookup for tests and later windows ----

QMenu* MainWindow::Menu(const std::string& name) const {
    const auto found = menus_.find(name);
    return found == menus_.end() ? nullptr : found->second;
}

QAction* MainWindow::Action(const std::string& name) const {
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

QToolButton* MainWindow::SpeedButton(const std::string& name) const {
    const auto found = buttons_.find(name);
    return found == buttons_.end() ? nullptr : found->second;
}

} // namespace app
