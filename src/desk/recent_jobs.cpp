// The recent jobs' list and its section of the settings file.
#include "desk/recent_jobs.h"

#include "common/atomic_file.h"
#include "common/open_file.h"
#include "common/settings_file.h"
#include "desk/job_commands.h"

#include <algorithm>

namespace desk {
namespace fs = std::filesystem;

namespace {

// Keeps a newest-first list of job paths as numbered keys in one section of a settings file, and
// opens a job from it. The list functions take and return the list by value, so a change lasts
// only when the caller reads, alters and writes it back in that order. Opening a job touches
// neither list nor settings.
std::string KeyName(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

RecentJobs ReadRecentJobs(const fs::path& settings_file) {
    const common::ReadSettingsResult read = common::ReadSettingsLines(settings_file);
    RecentJobs jobs;
    if (read.error)
        return jobs;
    const auto section = common::FindSection(read.lines, kRecentJobsSection);
    for (std::size_t i = 0; i < kRecentJobLimit; ++i) {
        const auto value = common::KeyValue(read.lines, section, KeyName(i));
        // Gaps close up here: with only File1 and File3 filled, the result has two entries.
        if (value && !value->empty())
            jobs.push_back(common::PathFromUtf8(*value));
    }
    return jobs;
}

common::Status WriteRecentJobs(const fs::path& settings_file, const RecentJobs& jobs) {
    common::ReadSettingsResult read = common::ReadSettingsLines(settings_file);
    if (read.error)
        return read.error;
    common::SettingsLines& lines = read.lines;
    // Goes through all the keys even for a shorter list: with three jobs, File4 to File8 get empty
    // text, so paths of a longer earlier list do not come back.
    for (std::size_t i = 0; i < kRecentJobLimit; ++i)
        common::SetKeyValue(lines, kRecentJobsSection, KeyName(i),
                            i < jobs.size() ? common::Utf8FromPath(jobs[i]) : std::string());
    return common::WriteFileAtomically(settings_file, common::JoinSettingsLines(lines));
}

RecentJobs RememberRecentJob(RecentJobs jobs, const fs::path& file) {
    // Dropping the earlier mention first lets a file already in a full list move to the front
    // without pushing out the last entry.
    jobs = ForgetRecentJob(std::move(jobs), file);
    jobs.insert(jobs.begin(), file);
    if (jobs.size() > kRecentJobLimit)
        jobs.resize(kRecentJobLimit);
    return jobs;
}

RecentJobs ForgetRecentJob(RecentJobs jobs, const fs::path& file) {
    jobs.erase(std::remove(jobs.begin(), jobs.end(), file), jobs.end());
    return jobs;
}

RecentJobResult OpenRecentJob(PointBook& book, const fs::path& file) {
    if (CommandResult asked = QuerySaveChanges(book); !asked.Done())
        return {asked, false};
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        book.prompts.ShowMessage(
            {"文件已不存在，已从最近打开的文件中移除：\n" + common::Utf8FromPath(file),
             kTitleInformation, MessageIcon::miInformation, MessageButtons::mbOk});
        // Cancelled rather than Failed, since the message box has already told the user.
        return {{Outcome::ocCancelled, std::nullopt}, true};
    }
    return {OpenFile(book, file), false};
}

} // namespace desk
