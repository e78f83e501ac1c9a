// The download journal's rules, which the transfer window and `stationlink-cli receive` share:
// every record a receive stores is in the journal before the instrument is told it is kept; a
// journal that cannot be made or written is said at once; the journal stays until its records
// are saved or the user lets them go (an empty one goes when the transfer ends); a journal whose
// writer died (its lock let go) is found at the next start, by the window and the command line.
#pragma once

#include "common/error.h"
#include "common/line_journal.h"

#include <filesystem>
#include <string>
#include <vector>

namespace desk {

// The name every window download's journal starts with (a time stamp and a number follow); the
// command line names its journals after OUTPUT.
inline constexpr const char* kDownloadJournalStem = "download";
inline constexpr const char* kDownloadJournalExtension = ".JPT";

class DownloadJournal {
public:
    // Starts the journal of a new download in the first of `folders` that takes one (a journal
    // still held is let go first). Fails with the reason when none can be made: the transfer
    // goes on without one, and the caller says so before it starts.
    common::Status Start(const std::vector<std::filesystem::path>& folders, const std::string& stem,
                         const std::string& extension);
    // Appends one stored record's lines, flushed to the disk. Answers the error only the first
    // time a write fails, so the caller says it at that moment, once; the journal is then no
    // longer whole and takes nothing more.
    common::Status Store(const std::vector<std::string>& lines);
    // The transfer has ended: a journal that holds nothing goes, one with records stays.
    void TransferEnded();
    // The records are saved, or the user chose to drop them: the journal goes.
    void LetGo();
    // Takes over a journal an earlier run left, whose records the book now holds; it stays
    // until they are saved or let go. Fails when another process holds it or it cannot be
    // opened for appending.
    common::Status Adopt(const std::filesystem::path& file);
    // Leaves the journal on the disk as the recovery file and answers its path.
    std::filesystem::path Keep() { return journal_.Keep(); }

    bool Active() const { return journal_.IsOpen(); }
    // True while every line stored so far is in the file.
    bool Whole() const { return journal_.Whole(); }
    const std::filesystem::path& Path() const { return journal_.Path(); }

private:
    common::LineJournal journal_;
    bool failure_said_ = false;
};

// The journals in `folders` that no running program holds, oldest name first: those of a
// download the window or the command line did not live to finish, and recovery files. An empty
// one is removed on the way, never answered.
std::vector<std::filesystem::path>
FindLeftJournals(const std::vector<std::filesystem::path>& folders);

} // namespace desk
