// A journal of lines the program has promised to keep (records the instrument was told are
// stored): each batch is appended and flushed to the disk before the promise is made, in a
// folder away from the output, and the journal is removed once the output is safely in place.
// When the output cannot be written the journal stays as the recovery file, a line file like
// any other (CR LF after every line).
#pragma once

#include "common/error.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace common {

class LineJournal {
public:
    LineJournal() = default;
    LineJournal(const LineJournal&) = delete;
    LineJournal& operator=(const LineJournal&) = delete;
    // Closes the file; a journal neither removed nor kept stays on the disk, as after a crash.
    ~LineJournal();

    // Creates a new journal in the first of `folders` where one can be made (each made if
    // missing), named `stem`, a time stamp and a number, then `extension` (".JPT"), and holds
    // its lock (file_lock.h) while it is open. Fails with the last folder's error when none can
    // be used.
    Status Open(const std::vector<std::filesystem::path>& folders, const std::string& stem,
                const std::string& extension);
    // Takes over a journal another run left (`file`, which stays as it is), holding its lock
    // and appending after its lines. Fails when it cannot be opened or another process holds it.
    Status Adopt(const std::filesystem::path& file);
    bool IsOpen() const { return file_ != nullptr; }
    // True while the journal holds no byte.
    bool Empty() const { return bytes_ == 0; }
    // True while every line appended so far is in the file.
    bool Whole() const { return file_ != nullptr && !error_; }
    const std::filesystem::path& Path() const { return path_; }

    // Appends the lines and flushes them to the disk; the first failure is kept and answered
    // again, and the journal is no longer whole.
    Status Append(const std::vector<std::string>& lines);

    // The output is safe: the journal goes away.
    void Remove();
    // The journal becomes the recovery file: closed and left where it is; answers its path.
    std::filesystem::path Keep();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    Status error_;
    std::uintmax_t bytes_ = 0;
};

// The folders a recovery file may go to, in order: `data_folder` (the user's data folder of
// the program, when known) and the system's temporary folder, each with "recovery" added.
std::vector<std::filesystem::path> RecoveryFolders(const std::filesystem::path& data_folder);

// Writes `lines` as a new recovery file in the first of `folders` that takes it whole (named as
// LineJournal names its files); answers its path, or the last error.
struct RecoveryFile {
    std::filesystem::path path;
    Status error;
};
RecoveryFile SaveRecoveryFile(const std::vector<std::filesystem::path>& folders,
                              const std::string& stem, const std::string& extension,
                              const std::vector<std::string>& lines);

} // namespace common
