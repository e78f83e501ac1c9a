// The recent jobs in the 文件 menu, above 退出: one item per job file, newest first, each opening
// its file the way Open does. The list lives in the settings file; a changed list is written
// back when the window goes (so a run that changed nothing writes no settings file).
#pragma once

#include "desk/recent_jobs.h"

#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace app {

class RecentJobsMenu : public QObject {
public:
    // Items go into `menu` before `before` (the exit item); `open` runs when one is chosen.
    RecentJobsMenu(QMenu& menu, QAction& before, std::filesystem::path settings_file,
                   std::function<void(const std::filesystem::path&)> open);
    ~RecentJobsMenu() override;

    // The job file was opened or saved: it goes to the top of the list.
    void Remember(const std::filesystem::path& file);
    // The file no longer exists: it leaves the list.
    void Forget(const std::filesystem::path& file);

    const desk::RecentJobs& Jobs() const { return jobs_; }
    const std::vector<QAction*>& Items() const { return items_; }

private:
    void ShowItems();

    QMenu& menu_;
    QAction& before_;
    std::filesystem::path settings_file_;
    std::function<void(const std::filesystem::path&)> open_;
    desk::RecentJobs jobs_;
    std::vector<QAction*> items_;
    QAction* separator_ = nullptr;
    bool changed_ = false;
};

} // namespace app
