// The download journal's life: started, stored into, ended, let go, adopted and found.
#include "desk/download_journal.h"

#include "common/file_lock.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace desk {
namespace fs = std::filesystem;

common::Status DownloadJournal::Start(const std::vector<fs::path>& folders, const std::string& stem,
                                      const std::string& extension) {
    // A journal still held belongs to records nobody saved or dropped: they stay on the disk.
    if (journal_.IsOpen())
        (void)journal_.Keep();
    failure_said_ = false;
    return journal_.Open(folders, stem, extension);
}

common::Status DownloadJournal::Store(const std::vector<std::string>& lines) {
    if (!journal_.IsOpen() || lines.empty())
        return {};
    common::Status failed = journal_.Append(lines);
    if (!failed || failure_said_)
        return {};
    failure_said_ = true;
    return failed;
}

void DownloadJournal::TransferEnded() {
    if (journal_.IsOpen() && journal_.Empty())
        journal_.Remove();
}

void DownloadJournal::LetGo() {
    journal_.Remove();
}

common::Status DownloadJournal::Adopt(const fs::path& file) {
    if (journal_.IsOpen())
        (void)journal_.Keep();
    failure_said_ = false;
    return journal_.Adopt(file);
}

namespace {

bool AllDigits(const std::string& text, std::size_t from, std::size_t count) {
    if (from + count > text.size() || count == 0)
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// A name as the journal gives them: a stem, "-", a time stamp "YYYYMMDD-HHMMSS", "-", a
// number, then the extension. Other files of a shared temporary folder are no journals.
bool IsJournalName(const fs::path& file) {
    const std::string name = file.stem().string();
    const std::size_t number = name.rfind('-');
    if (number == std::string::npos || !AllDigits(name, number + 1, name.size() - number - 1))
        return false;
    constexpr std::size_t kStampLength = 15; // "YYYYMMDD-HHMMSS"
    if (number < kStampLength + 1)
        return false;
    const std::size_t stamp = number - kStampLength;
    return name[stamp - 1] == '-' && AllDigits(name, stamp, 8) && name[stamp + 8] == '-' &&
           AllDigits(name, stamp + 9, 6);
}

// "YYYYMMDD-HHMMSS-n" of a journal's name (its stem).
std::string StampOf(const std::string& stem) {
    constexpr std::size_t kStampLength = 15;
    const std::size_t number = stem.rfind('-');
    return number >= kStampLength ? stem.substr(number - kStampLength) : stem;
}

} // namespace

std::vector<fs::path> FindLeftJournals(const std::vector<fs::path>& folders) {
    std::vector<fs::path> found;
    for (const fs::path& folder : folders) {
        std::error_code code;
        for (fs::directory_iterator entry(folder, code), end; !code && entry != end;
             entry.increment(code)) {
            std::error_code kind;
            if (!IsJournalName(entry->path()) || !entry->is_regular_file(kind) ||
                common::IsFileHeld(entry->path()))
                continue;
            std::error_code size_code;
            if (fs::file_size(entry->path(), size_code) == 0 && !size_code) {
                std::error_code removed;
                fs::remove(entry->path(), removed);
                continue;
            }
            found.push_back(entry->path());
        }
    }
    // Oldest first by the time stamp in the name, whatever each journal's stem.
    std::sort(found.begin(), found.end(), [](const fs::path& left, const fs::path& right) {
        const std::string a = left.stem().string();
        const std::string b = right.stem().string();
        return std::make_pair(StampOf(a), a) < std::make_pair(StampOf(b), b);
    });
    return found;
}

} // namespace desk
