// The line journal and recovery files.
#include "common/line_journal.h"

#include "common/file_lock.h"
#include "common/line_file.h"
#include "common/open_file.h"

#include <cerrno>
#include <ctime>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#elif defined(_WIN32)
#include <io.h>
#endif

namespace common {
namespace fs = std::filesystem;

namespace {

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local);
    return text;
}

// Hands what the stream holds to the disk itself, so a power cut keeps it.
int FlushToDisk(std::FILE* file) {
    errno = 0;
    if (std::fflush(file) != 0)
        return errno ? errno : EIO;
#if defined(__unix__) || defined(__APPLE__)
    if (::fsync(fileno(file)) != 0)
        return errno ? errno : EIO;
#elif defined(_WIN32)
    if (::_commit(_fileno(file)) != 0)
        return errno ? errno : EIO;
#endif
    return 0;
}

struct NewFile {
    std::FILE* file = nullptr;
    fs::path path;
    Status error;
};

// A file of a name no other has, in the first folder where one can be made.
NewFile CreateUniqueFile(const std::vector<fs::path>& folders, const std::string& stem,
                         const std::string& extension) {
    NewFile made;
    made.error = Error{kCannotWrite, {}, SystemReason(ENOENT)};
    const std::string stamp = TimeStamp();
    for (const fs::path& folder : folders) {
        std::error_code code;
        fs::create_directories(folder, code);
        for (int number = 1; number <= 100; ++number) {
            made.path = folder / (stem + "-" + stamp + "-" + std::to_string(number) + extension);
            errno = 0;
            made.file = CreateNewFile(made.path);
            if (made.file)
                return made;
            const int error_number = errno ? errno : EIO;
            made.error = Error{kCannotWrite, made.path, SystemReason(error_number)};
            if (error_number != EEXIST)
                break;
        }
    }
    made.path.clear();
    return made;
}

} // namespace

LineJournal::~LineJournal() {
    if (file_)
        std::fclose(file_);
}

Status LineJournal::Open(const std::vector<fs::path>& folders, const std::string& stem,
                         const std::string& extension) {
    NewFile made = CreateUniqueFile(folders, stem, extension);
    if (!made.file)
        return made.error;
    // A new name no one else can hold yet; a system without locks still journals.
    (void)LockOpenFile(made.file);
    file_ = made.file;
    path_ = std::move(made.path);
    error_.reset();
    bytes_ = 0;
    return {};
}

Status LineJournal::Adopt(const fs::path& file) {
    LockedFile opened = OpenLockedFile(file);
    if (opened.error)
        return opened.error;
    if (file_)
        std::fclose(file_);
    file_ = opened.file;
    path_ = file;
    error_.reset();
    std::error_code code;
    bytes_ = fs::file_size(file, code);
    if (code)
        bytes_ = 0;
    return {};
}

Status LineJournal::Append(const std::vector<std::string>& lines) {
    if (error_ || !file_)
        return error_;
    const std::string text = JoinLines(lines);
    errno = 0;
    int error_number = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        error_number = errno ? errno : EIO;
    else
        error_number = FlushToDisk(file_);
    if (error_number)
        error_ = Error{kCannotWrite, path_, SystemReason(error_number)};
    else
        bytes_ += text.size();
    return error_;
}

void LineJournal::Remove() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!path_.empty()) {
        std::error_code code;
        fs::remove(path_, code);
        path_.clear();
    }
}

fs::path LineJournal::Keep() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return std::exchange(path_, {});
}

std::vector<fs::path> RecoveryFolders(const fs::path& data_folder) {
    std::vector<fs::path> folders;
    if (!data_folder.empty())
        folders.push_back(data_folder / "recovery");
    std::error_code code;
    const fs::path temporary = fs::temp_directory_path(code);
    if (!code)
        folders.push_back(temporary / "recovery");
    return folders;
}

RecoveryFile SaveRecoveryFile(const std::vector<fs::path>& folders, const std::string& stem,
                              const std::string& extension, const std::vector<std::string>& lines) {
    RecoveryFile saved;
    std::vector<fs::path> left = folders;
    while (!left.empty()) {
        LineJournal file;
        if (Status error = file.Open(left, stem, extension)) {
            saved.error = error;
            return saved;
        }
        if (Status error = file.Append(lines)) {
            saved.error = error;
            // That folder cannot take it whole; the next one may.
            const fs::path used = file.Path().parent_path();
            file.Remove();
            while (!left.empty() && left.front() != used)
                left.erase(left.begin());
            if (!left.empty())
                left.erase(left.begin());
            continue;
        }
        saved.path = file.Keep();
        saved.error.reset();
        return saved;
    }
    return saved;
}

} // namespace common
