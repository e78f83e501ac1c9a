// The atomic writer.
#include "common/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace common {
namespace fs = std::filesystem;

namespace {

// Where the bytes really go: the target with its symbolic links followed.
fs::path ResolveTarget(const fs::path& target) {
    std::error_code code;
    if (fs::is_symlink(fs::symlink_status(target, code))) {
        const fs::path resolved = fs::weakly_canonical(target, code);
        if (!code)
            return resolved;
    }
    return target;
}

// Fails as a direct write would when the target exists but cannot be replaced by a file.
int CheckExistingTarget(const fs::path& target) {
    std::error_code code;
    const fs::file_status status = fs::status(target, code);
    if (!fs::exists(status))
        return 0;
    if (fs::is_directory(status))
        return EISDIR;
    if (!fs::is_regular_file(status))
        return EINVAL;
    std::FILE* probe = std::fopen(target.string().c_str(), "r+b");
    if (!probe)
        return errno ? errno : EACCES;
    std::fclose(probe);
    return 0;
}

fs::path TemporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string suffix = ".tmp" + std::to_string(stamp % 1000000007) + "-" +
                               std::to_string(counter++);
    fs::path name = target;
    name.replace_filename("." + target.filename().string() + suffix);
    return name;
}

} // namespace

AtomicFile::~AtomicFile() { Discard(); }

Status AtomicFile::Fail(int error_number) {
    if (!error_)
        error_ = Error{kCannotWrite, target_, SystemReason(error_number ? error_number : EIO)};
    Discard();
    return error_;
}

Status AtomicFile::Open(const fs::path& target) {
    Discard();
    error_.reset();
    target_ = target;
    const fs::path resolved = ResolveTarget(target);
    if (const int error_number = CheckExistingTarget(resolved))
        return Fail(error_number);
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        temporary_ = TemporaryNameFor(resolved);
        errno = 0;
        file_ = std::fopen(temporary_.string().c_str(), "wbx");
        if (!file_ && errno != EEXIST) {
            temporary_.clear();
            return Fail(errno);
        }
    }
    if (!file_) {
        temporary_.clear();
        return Fail(EEXIST);
    }
    std::error_code code;
    const fs::file_status status = fs::status(resolved, code);
    if (!code && fs::exists(status))
        fs::permissions(temporary_, status.permissions(), code);
    resolved_ = resolved;
    return {};
}

Status AtomicFile::Write(std::string_view bytes) {
    if (error_)
        return error_;
    if (!file_)
        return Fail(EBADF);
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return Fail(errno);
    return {};
}

Status AtomicFile::Commit() {
    if (error_)
        return error_;
    if (!file_)
        return Fail(EBADF);
    errno = 0;
    if (std::fflush(file_) != 0)
        return Fail(errno);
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
