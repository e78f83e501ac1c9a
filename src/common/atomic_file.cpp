// The atomic writer.
#include "common/atomic_file.h"

#include "common/open_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <climits>
#include <csignal>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <fcntl.h>
#endif

namespace common {
namespace fs = std::filesystem;

namespace {

// Links followed before a chain counts as a loop, as the system counts.
constexpr int kMostLinks = 40;
// The longest file name most file systems take.
constexpr std::size_t kMostNameBytes = 255;

// Where the bytes really go: the target with its symbolic links followed, to a file that may
// not exist yet (a dangling link is written through). A chain that does not end is ELOOP.
struct Resolved {
    fs::path path;
    int error_number = 0;
};

Resolved ResolveTarget(const fs::path& target) {
    fs::path path = target;
    for (int links = 0; links <= kMostLinks; ++links) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(path, code)))
            return {path, 0};
        const fs::path next = fs::read_symlink(path, code);
        if (code)
            return {path, code.value()};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {target, ELOOP};
}

// Fails as a direct write would when the target exists but cannot be replaced by a file.
int CheckExistingTarget(const fs::path& target) {
    std::error_code code;
    const fs::file_status status = fs::status(target, code);
    if (!fs::exists(status))
        return 0;
    if (fs::is_directory(status))
        return EISDIR;
    if (!fs::is_regular_file(status) && !fs::is_character_file(status))
        return EINVAL;
    std::FILE* probe = OpenFile(target, "r+b");
    if (!probe)
        return errno ? errno : EACCES;
    std::fclose(probe);
    return 0;
}

long ProcessNumber() {
#if defined(__unix__) || defined(__APPLE__)
    return static_cast<long>(::getpid());
#else
    return 0;
#endif
}

// Whether the process of that number may still be running (when it cannot be told: yes).
bool ProcessMayLive(long number) {
#if defined(__unix__) || defined(__APPLE__)
    return number <= 0 || ::kill(static_cast<pid_t>(number), 0) == 0 || errno != ESRCH;
#else
    (void)number;
    return true;
#endif
}

// The start of every temporary name of `target`: a dot, then the target's name, cut and marked
// with a hash of the whole name when the temporary's would grow too long.
std::string TemporaryPrefix(const fs::path& target) {
    constexpr std::size_t kSuffixRoom = 32; // ".<process>-<n>.tmp" and the hash
    const std::string name = target.filename().string();
    if (name.size() + kSuffixRoom <= kMostNameBytes)
        return "." + name;
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char byte : name)
        hash = (hash ^ byte) * 16777619u;
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
    return "." + name.substr(0, kMostNameBytes - kSuffixRoom) + mark;
}

fs::path TemporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    fs::path name = target;
    name.replace_filename(TemporaryPrefix(target) + "." + std::to_string(ProcessNumber()) + "-" +
                          std::to_string(counter++) + ".tmp");
    return name;
}

// Removes temporaries of `target` left by processes that are gone (killed before they could
// clean up): ".<name>.<process>-<n>.tmp" beside it whose process no longer runs.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target) + ".";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code code;
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end;
         entry.increment(code)) {
        const std::string name = entry->path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        const std::size_t dash = middle.find('-');
        if (dash == 0 || dash == std::string::npos ||
            middle.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long owner = std::strtol(middle.substr(0, dash).c_str(), nullptr, 10);
        std::error_code removed;
        if (owner != ProcessNumber() && !ProcessMayLive(owner) &&
            fs::is_regular_file(entry->symlink_status(removed)))
            fs::remove(entry->path(), removed);
    }
}

// The temporaries open now, for removal from a signal handler: fixed slots, no allocation.
struct LiveSlot {
    std::atomic<bool> used{false};
    char path[4096] = {};
};
LiveSlot live_slots[16];

void NoteLive(const fs::path& temporary) {
    const std::string text = temporary.string();
    if (text.size() >= sizeof live_slots[0].path)
        return;
    for (LiveSlot& slot : live_slots) {
        bool expected = false;
        if (slot.used.load() || !slot.used.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
        return;
    }
}

void ForgetLive(const fs::path& temporary) {
    const std::string text = temporary.string();
    for (LiveSlot& slot : live_slots)
        if (slot.used.load() && text == slot.path) {
            slot.path[0] = '\0';
            slot.used.store(false);
        }
}

} // namespace

void RemoveLiveTemporaries() {
    for (LiveSlot& slot : live_slots)
        if (slot.used.load() && slot.path[0] != '\0')
            std::remove(slot.path);
}

AtomicFile::~AtomicFile() {
    Discard();
}

Status AtomicFile::Fail(int error_number) {
    if (!error_)
        error_ = Error{kCannotWrite, target_, SystemReason(error_number ? error_number : EIO)};
    Discard();
    return error_;
}

Status AtomicFile::Open(const fs::path& target) {
    Discard();
    error_.reset();
    direct_ = false;
    written_ = handed_to_disk_ = 0;
    target_ = target;
    if (target.empty()) {
        error_ = Error{kCannotWrite, {}, "the file name is empty"};
        return error_;
    }
    const Resolved resolved = ResolveTarget(target);
    if (resolved.error_number)
        return Fail(resolved.error_number);
    if (const int error_number = CheckExistingTarget(resolved.path))
        return Fail(error_number);
    std::error_code code;
    const fs::file_status status = fs::status(resolved.path, code);
    if (fs::is_character_file(status)) {
        // A device (/dev/null, a terminal) is written as it is: no file can replace it.
        errno = 0;
        file_ = OpenFile(resolved.path, "wb");
        if (!file_)
            return Fail(errno);
        direct_ = true;
        resolved_ = resolved.path;
        return {};
    }
    RemoveStaleTemporaries(resolved.path);
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        temporary_ = TemporaryNameFor(resolved.path);
        errno = 0;
        file_ = CreateNewFile(temporary_);
        if (!file_ && errno != EEXIST) {
            temporary_.clear();
            return Fail(errno);
        }
    }
    if (!file_) {
        temporary_.clear();
        return Fail(EEXIST);
    }
    NoteLive(temporary_);
    if (!code && fs::exists(status))
        fs::permissions(temporary_, status.permissions(), code);
    resolved_ = resolved.path;
    return {};
}

Status AtomicFile::Ready() {
    if (error_)
        return error_;
    if (!file_)
        return Fail(EBADF);
    return {};
}

Status AtomicFile::Write(std::string_view bytes) {
    if (auto error = Ready())
        return error;
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return Fail(errno);
    return Counted(bytes.size());
}

Status AtomicFile::Write(std::span<const std::string_view> pieces) {
#if defined(__unix__)
    if (auto error = Ready())
        return error;
    errno = 0;
    if (std::fflush(file_) != 0)
        return Fail(errno);
    std::uint64_t total = 0;
    // The pieces go straight to the file, past stdio's buffer, which would copy them.
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (const std::string_view piece : pieces)
        if (!piece.empty()) {
            left.push_back({const_cast<char*>(piece.data()), piece.size()});
            total += piece.size();
        }
    std::size_t first = 0;
    while (first < left.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
        const ssize_t wrote = ::writev(fileno(file_), left.data() + first, count);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return Fail(wrote < 0 ? errno : ENOSPC);
        // A short write goes on where it stopped.
        for (std::size_t done = static_cast<std::size_t>(wrote); done > 0;) {
            const std::size_t step = std::min(done, left[first].iov_len);
            left[first].iov_base = static_cast<char*>(left[first].iov_base) + step;
            left[first].iov_len -= step;
            done -= step;
            if (left[first].iov_len == 0)
                ++first;
        }
    }
    return Counted(total);
#else
    for (const std::string_view piece : pieces)
        if (auto error = Write(piece))
            return error;
    return {};
#endif
}

Status AtomicFile::Counted(std::uint64_t bytes) {
    written_ += bytes;
    if (!direct_ && written_ - handed_to_disk_ >= kWriteBackBytes)
        StartWriteBack();
    return {};
}

// The sync at the commit then waits only for the last stretch, instead of the whole file's
// bytes starting for the disk only there. A hint: a failure shows at the sync.
void AtomicFile::StartWriteBack() {
#if defined(__linux__)
    if (std::fflush(file_) != 0)
        return;
    ::sync_file_range(fileno(file_), static_cast<off_t>(handed_to_disk_),
                      static_cast<off_t>(written_ - handed_to_disk_), SYNC_FILE_RANGE_WRITE);
#endif
    handed_to_disk_ = written_;
}

Status AtomicFile::Commit() {
    if (auto error = Ready())
        return error;
    errno = 0;
    if (std::fflush(file_) != 0)
        return Fail(errno);
    if (direct_) {
        std::FILE* file = std::exchange(file_, nullptr);
        if (std::fclose(file) != 0)
            return Fail(errno);
        return {};
    }
#if defined(__unix__) || defined(__APPLE__)
    if (::fsync(fileno(file_)) != 0)
        return Fail(errno);
#endif
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0)
        return Fail(errno);
    std::error_code code;
    fs::rename(temporary_, resolved_, code);
    if (code)
        return Fail(code.value());
    ForgetLive(temporary_);
    temporary_.clear();
    return {};
}

void AtomicFile::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code code;
        fs::remove(temporary_, code);
        ForgetLive(temporary_);
        temporary_.clear();
    }
}

Status WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    AtomicFile file;
    if (auto error = file.Open(target))
        return error;
    if (auto error = file.Write(bytes))
        return error;
    return file.Commit();
}

} // namespace common
