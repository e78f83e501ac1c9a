// What the main window shows of a job: the title (the job's name and a suffix), the view, the
// status bar's three panels and its simple panel. Every change is announced once through the
// state notice, so the window repaints what it shows from here.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace desk {

enum class View { vwGrid, vwText };

// What follows the job name in the window title.
enum class TitleSuffix {
    tsCoordinate,  // "--全站仪坐标记录文件"
    tsMeasurement, // "--全站仪测量文件" (a received measurement job)
    tsNone,        // the bare file name (a measurement job opened or saved as a file)
};

// The label of the record count in status panel 1.
enum class CountLabel {
    clTotal,      // "总数:"
    clPointTotal, // "点号总数:"
};

class ShownState {
public:
    // Title "Job1--全站仪坐标记录文件", grid view, panel 1 "总数:", panel 2 "当前行:".
    ShownState();

    // Title, panels, view, enabled commands or the modified flag changed.
    // Each notice added hears every change, in the order they were added; `id` removes it.
    void AddStateNotice(int id, std::function<void()> notice);
    void RemoveStateNotice(int id);
    void NotifyState() const;

    // The job's title part (UTF-8): "Job" n for a job without a file, else the file name.
    const std::string& JobName() const { return job_name_; }
    std::string Title() const; // JobName + suffix
    // Both change the title quietly; the command that sets them announces the whole change.
    void SetJobName(std::string name) { job_name_ = std::move(name); }
    void SetSuffix(TitleSuffix suffix) { suffix_ = suffix; }
    void SetTitleSuffix(TitleSuffix suffix); // announced

    View ShownView() const { return view_; }
    void SetView(View view); // announced
    // Sort, Delete, Clear, Find (and the search box), Send, Import, Export: enabled in the grid
    // view only.
    bool CoordinateCommandsEnabled() const { return view_ == View::vwGrid; }

    // Panels 0-2 of the three-panel bar; the simple panel's text in the text view.
    const std::string& PanelText(int panel) const;
    void SetPanelText(int panel, std::string text);
    bool SimplePanel() const { return view_ == View::vwText; }
    const std::string& SimpleText() const { return simple_text_; }
    // Panel 1 = label + count, e.g. "总数:12" or "点号总数:0".
    void SetCountText(CountLabel label, long long count);
    // Panel 2 = "当前行:" + row.
    void SetCurrentRowText(int row);
    // The status hint of the control under the mouse: panel 0 in the coordinate view, else the
    // simple panel.
    void ShowHint(std::string hint, bool coordinate_view);

private:
    std::vector<std::pair<int, std::function<void()>>> notices_;
    std::string job_name_;
    TitleSuffix suffix_ = TitleSuffix::tsCoordinate;
    View view_ = View::vwGrid;
    std::string panels_[3];
    std::string simple_text_;
};

} // namespace desk
