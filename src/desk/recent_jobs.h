// The recent jobs: the last eight job files opened or saved, newest first, kept in the settings
// file in a section of their own ("[RecentJobs]", keys File1 to File8, paths in UTF-8), and the
// command that opens one of them the way Open does.
#pragma once

#include "common/error.h"
#include "desk/point_book.h"

#include <filesystem>
#include <vector>

namespace desk {

inline constexpr std::size_t kRecentJobLimit = 8;
inline constexpr const char* kRecentJobsSection = "RecentJobs";

using RecentJobs = std::vector<std::filesystem::path>;

// The list kept in `settings_file`; empty when the file or the section is missing.
RecentJobs ReadRecentJobs(const std::filesystem::path& settings_file);
// Writes the list into its section through the atomic writer; every other line of the file
// stays as it was.
common::Status WriteRecentJobs(const std::filesystem::path& settings_file, const RecentJobs& jobs);

// `file` first, any earlier mention of it dropped, at most eight kept.
RecentJobs RememberRecentJob(RecentJobs jobs, const std::filesystem::path& file);
RecentJobs ForgetRecentJob(RecentJobs jobs, const std::filesystem::path& file);

struct RecentJobResult {
    CommandResult result;
    bool vanished = false; // the file no longer exists: the caller drops it from the list
};
// Opens a recent job as Open does after its dialog: the save-changes question first, then the
// file. A file that no longer exists changes nothing and is reported with a message.
RecentJobResult OpenRecentJob(PointBook& book, const std::filesystem::path& file);

} // namespace desk
