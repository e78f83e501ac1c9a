// The plan view beside the main window: the window made on first use, and the two-way link with
// the point book. The book's change notices redraw it (it listens to the book itself); a click
// on a point moves the book's cursor through the same checked move as any other; the book's
// cursor rings its point. Its menu item and toolbar button are rows of the command table.
#pragma once

#include "app/plan_view_painter.h"

#include <QObject>

#include <memory>

class QFileDialog;
class QIcon;
class QPrinter;
class QTimer;
class QWidget;

namespace desk {
struct PointBook;
}

namespace app {

class PlanViewWindow;

// The plan view button's picture: a few survey crosses and a north tick.
QIcon PlanViewIcon();

class PlanViewLink : public QObject {
public:
    static constexpr int kRedrawDelayMs = 30; // notices within this time redraw once

    // A child of `owner`, which the window belongs to; listens to `book` until it goes.
    PlanViewLink(QWidget& owner, desk::PointBook& book);
    ~PlanViewLink() override;

    // The menu item and button: shows the window (made on first use) and raises it.
    void ShowPlanView();
    PlanViewWindow* Window() const { return window_; }
    const PlanScene& Scene() const { return scene_; }

    // ---- Notices from the point book ----
    // Rows, row count or lines changed: the points are read again shortly.
    void BookChanged();
    // The cursor moved: its row's point is ringed and brought into view.
    void CursorMoved();
    // While records arrive, the points come from the book's lines (each in the row it will
    // fill), not from the grid, which is filled when the transfer ends.
    void FollowArrivingLines(bool arriving);
    // FollowArrivingLines for the life of a transfer, ended however the transfer ends.
    class ArrivingRecords {
    public:
        explicit ArrivingRecords(PlanViewLink& link) : link_(link) {
            link_.FollowArrivingLines(true);
        }
        ~ArrivingRecords() { link_.FollowArrivingLines(false); }
        ArrivingRecords(const ArrivingRecords&) = delete;
        ArrivingRecords& operator=(const ArrivingRecords&) = delete;

    private:
        PlanViewLink& link_;
    };
    // Reads the points now instead of after the delay.
    void RefreshNow();

    void ExportView();
    void PrintView();

private:
    void BuildWindow();
    void SelectRow(int grid_row);
    void UpdateHighlight();

    QWidget& owner_;
    desk::PointBook& book_;
    int listener_id_ = 0;
    PlanScene scene_;
    PlanViewWindow* window_ = nullptr;
    QTimer* redraw_ = nullptr;
    QFileDialog* export_dialog_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    bool arriving_ = false;
    bool stale_ = true;
};

} // namespace app
