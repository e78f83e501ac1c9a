// File locks: flock on POSIX, LockFileEx on Windows; both end with the holder.
#include "common/file_lock.h"

#include "common/open_file.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <sys/stat.h>
#endif

namespace common {
namespace fs = std::filesystem;

bool LockOpenFile(std::FILE* file) {
    if (!file)
        return false;
#if defined(_WIN32)
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    OVERLAPPED whole{};
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &whole) != 0;
#else
    return ::flock(fileno(file), LOCK_EX | LOCK_NB) == 0;
#endif
}

LockedFile OpenLockedFile(const fs::path& file) {
    LockedFile opened;
    errno = 0;
    std::FILE* stream = OpenFile(file, "ab");
    if (!stream) {
        opened.error = Error{kCannotWrite, file, SystemReason(errno ? errno : EIO)};
        return opened;
    }
    if (!LockOpenFile(stream)) {
        std::fclose(stream);
        opened.error = Error{kCannotWrite, file, kFileHeld};
        return opened;
    }
    opened.file = stream;
    return opened;
}

bool IsFileHeld(const fs::path& file) {
    std::FILE* stream = OpenFile(file, "rb");
    if (!stream)
        return false;
    const bool held = !LockOpenFile(stream);
    std::fclose(stream); // lets go of the lock just taken
    return held;
}

namespace {

#if !defined(_WIN32)
// Whether the open stream still is the file at `path`: a holder that let go removed it, and a
// new one may stand there now.
bool StillAtPath(std::FILE* file, const fs::path& path) {
    struct stat open_file {};
    struct stat named_file {};
    return ::fstat(fileno(file), &open_file) == 0 && ::stat(path.c_str(), &named_file) == 0 &&
           open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}
#endif

} // namespace

Status LockFile::Take(const fs::path& file) {
    Release();
    for (int attempt = 0; attempt < 10; ++attempt) {
        LockedFile opened = OpenLockedFile(file);
        if (opened.error)
            return opened.error;
        std::FILE* stream = opened.file;
#if !defined(_WIN32)
        if (!StillAtPath(stream, file)) {
            std::fclose(stream);
            continue;
        }
#endif
        file_ = stream;
        path_ = file;
        return {};
    }
    return Error{kCannotWrite, file, kFileHeld};
}

void LockFile::Release() {
    if (!file_)
        return;
    std::error_code code;
#if defined(_WIN32)
    std::fclose(file_); // Windows removes no file that is open
    fs::remove(path_, code);
#else
    // Removed while still held, so no one takes a lock on a name that is going away.
    fs::remove(path_, code);
    std::fclose(file_);
#endif
    file_ = nullptr;
    path_.clear();
}

} // namespace common
