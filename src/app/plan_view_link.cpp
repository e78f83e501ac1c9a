// The plan view's window and its link with the point book.
#include "app/plan_view_link.h"

#include "app/error_box.h"
#include "app/modal_window.h"
#include "app/plan_view_export.h"
#include "app/plan_view_window.h"
#include "app/qt_prompts.h"
#include "desk/point_book.h"

#include <QFileDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace app {
namespace {

std::vector<desk::FileFilter> ExportFilters() {
    return {{"PNG 图片 (*.png)", "*.png"},
            {"SVG 图形 (*.svg)", "*.svg"},
            {"PDF 文档 (*.pdf)", "*.pdf"}};
}

} // namespace

QIcon PlanViewIcon() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0, 90, 200), 1));
    for (const QPoint at : {QPoint(4, 11), QPoint(11, 9), QPoint(7, 4)}) {
        painter.drawLine(at.x() - 2, at.y(), at.x() + 2, at.y());
        painter.drawLine(at.x(), at.y() - 2, at.x(), at.y() + 2);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(0, 0, 15, 15);
    painter.end();
    return QIcon(picture);
}

PlanViewLink::PlanViewLink(QWidget& owner, desk::PointBook& book)
    : QObject(&owner), owner_(owner), book_(book) {
    desk::PointBookListener listener;
    listener.RowsChanged = [this](int, int) { BookChanged(); };
    listener.RowCountChanged = [this](int, int) { BookChanged(); };
    listener.LinesChanged = [this] { BookChanged(); };
    listener.CursorChanged = [this] { CursorMoved(); };

    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    redraw_->setInterval(kRedrawDelayMs);
    connect(redraw_, &QTimer::timeout, this, [this] { RefreshNow(); });
    listener_id_ = book_.AddListener(std::move(listener));
}

PlanViewLink::~PlanViewLink() {
    book_.RemoveListener(listener_id_);
    // The window paints the scene, which goes with this object.
    delete window_;
}

void PlanViewLink::BuildWindow() {
    PlanViewHooks hooks;
    hooks.select_row = [this](int row) { SelectRow(row); };
    hooks.export_view = [this] { ExportView(); };
    hooks.print_view = [this] { PrintView(); };
    window_ = new PlanViewWindow(scene_, std::move(hooks), &owner_);
    export_dialog_ = new QFileDialog(window_);
    export_dialog_->setObjectName(QStringLiteral("PlanExportDialog"));
}

void PlanViewLink::ShowPlanView() {
    if (!window_)
        BuildWindow();
    window_->show();
    window_->raise();
    window_->activateWindow();
    RefreshNow();
}

void PlanViewLink::BookChanged() {
    stale_ = true;
    if (window_ && window_->isVisible() && !redraw_->isActive())
        redraw_->start();
}

void PlanViewLink::CursorMoved() {
    if (window_ && window_->isVisible())
        UpdateHighlight();
}

void PlanViewLink::FollowArrivingLines(bool arriving) {
    arriving_ = arriving;
    BookChanged();
}

void PlanViewLink::RefreshNow() {
    redraw_->stop();
    if (!window_)
        return;
    if (stale_) {
        if (arriving_)
            scene_.model.LoadFromLines(book_.table.Lines());
        else
            scene_.model.LoadFromTable(book_.table.Table());
        scene_.DecodePoints();
        stale_ = false;
        window_->ShowPoints();
    }
    UpdateHighlight();
}

void PlanViewLink::UpdateHighlight() {
    scene_.highlighted = scene_.model.PointOfRow(book_.table.CurrentRow());
    window_->ShowHighlight();
}

void PlanViewLink::SelectRow(int grid_row) {
    // The same checked move as a click in the grid: the cell-leave check may refuse it.
    try {
        book_.table.SelectCell(grid_row, book_.table.CurrentColumn());
    } catch (const std::exception& error) {
        ShowErrorBox(window_, QString::fromUtf8(error.what()));
    }
    UpdateHighlight();
}

void PlanViewLink::ExportView() {
    desk::FilePrompt prompt;
    prompt.dialog = desk::FileDialog::fdSave;
    prompt.title = "导出平面图";
    prompt.filters = ExportFilters();
    prompt.default_extension = "png";
    prompt.initial_folder = book_.dialogs.ProgramFolder();
    prompt.proposed_name = std::filesystem::path(u8"平面图.png");
    prompt.ask_overwrite = true;
    const std::optional<desk::FileAnswer> answer = ChooseFileWith(*export_dialog_, prompt);
    if (!answer)
        return;
    constexpr PlanFileFormat kByFilter[] = {PlanFileFormat::pfPng, PlanFileFormat::pfSvg,
                                            PlanFileFormat::pfPdf};
    const PlanFileFormat format =
        PlanFormatOfFile(answer->path)
            .value_or(kByFilter[std::clamp(answer->filter_index, 1, 3) - 1]);
    if (const common::Status error = ExportPlanScene(scene_, answer->path, format))
        ShowErrorBox(window_, *error);
}

void PlanViewLink::PrintView() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    printer_->setDocName(QStringLiteral("平面图"));
    QPrintDialog dialog(printer_.get(), window_);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    if (const common::Status error = PrintPlanScene(*printer_, scene_))
        ShowErrorBox(window_, *error);
}

} // namespace app
