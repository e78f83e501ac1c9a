// The plan view beside the main window: its menu item and toolbar button, the window made on
// first use, and the two-way link with the point book. The book's change notices redraw it (the
// main window forwards them); a click on a point moves the book's cursor through the same
// checked move as any other; the book's cursor rings its point.
#pragma once

#include "app/plan_view_painter.h"

#include <QObject>

#include <memory>

class QAction;
class QFileDialog;
class QPrinter;
class QTimer;
class QToolButton;

namespace desk {
struct PointBook;
}

namespace app {

class MainWindow;
class PlanViewWindow;

class PlanViewLink : public QObject {
public:
    static constexpr int kButtonX = 538;      // after the last described toolbar button
    static constexpr int kRedrawDelayMs = 30; // notices within this time redraw once

    // Adds the menu item (in 记录, F8) and the toolbar button to `main_window`.
    PlanViewLink(MainWindow& main_window, desk::PointBook& book);
    ~PlanViewLink() override;

    // The menu item and button: shows the window (made on first use) and raises it.
    void ShowPlanView();
    PlanViewWindow* Window() const { return window_; }
    QAction* MenuItem() const { return menu_item_; }
    QToolButton* Button() const { return button_; }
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

    MainWindow& main_window_;
    desk::PointBook& book_;
    PlanScene scene_;
    PlanViewWindow* window_ = nullptr;
    QAction* menu_item_ = nullptr;
    QToolButton* button_ = nullptr;
    QTimer* redraw_ = nullptr;
    QFileDialog* export_dialog_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    bool arriving_ = false;
    bool stale_ = true;
};

} // namespace app
