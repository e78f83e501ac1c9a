// The recent jobs' menu items.
#include "app/recent_jobs_menu.h"

#include "app/qt_prompts.h"

#include <QAction>
#include <QMenu>

namespace app {

RecentJobsMenu::RecentJobsMenu(QMenu& menu, QAction& before, std::filesystem::path settings_file,
                               std::function<void(const std::filesystem::path&)> open)
    : QObject(&menu), menu_(menu), before_(before), settings_file_(std::move(settings_file)),
      open_(std::move(open)), jobs_(desk::ReadRecentJobs(settings_file_)) {
    ShowItems();
}

RecentJobsMenu::~RecentJobsMenu() {
    // A settings file that cannot be written costs only the list of the next run.
    if (changed_)
        (void)desk::WriteRecentJobs(settings_file_, jobs_);
}

void RecentJobsMenu::Remember(const std::filesystem::path& file) {
    if (file.empty())
        return;
    const std::filesystem::path absolute = std::filesystem::absolute(file);
    if (!jobs_.empty() && jobs_.front() == absolute)
        return;
    jobs_ = desk::RememberRecentJob(std::move(jobs_), absolute);
    changed_ = true;
    ShowItems();
}

void RecentJobsMenu::Forget(const std::filesystem::path& file) {
    jobs_ = desk::ForgetRecentJob(std::move(jobs_), file);
    changed_ = true;
    ShowItems();
}

void RecentJobsMenu::ShowItems() {
    for (QAction* item : items_)
        delete item;
    items_.clear();
    delete separator_;
    separator_ = nullptr;
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        const std::filesystem::path file = jobs_[i];
        auto* item = new QAction(QStringLiteral("%1 %2").arg(i + 1).arg(PathText(file)), &menu_);
        item->setObjectName(QStringLiteral("MenuRecentJob%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, file] { open_(file); });
        menu_.insertAction(&before_, item);
        items_.push_back(item);
    }
    if (!items_.empty())
        separator_ = menu_.insertSeparator(&before_);
}

} // namespace app
