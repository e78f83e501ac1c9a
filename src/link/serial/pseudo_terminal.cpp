// Pseudo-terminals through the POSIX calls: posix_openpt, grantpt, unlockpt, ptsname.
#include "link/serial/pseudo_terminal.h"

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#define STATIONLINK_HAS_PTY 1
#endif

namespace instrument_link {
namespace {

constexpr const char* kCannotCreate = "无法建立伪终端";

[[maybe_unused]] common::Error PseudoTerminalError(int error_number) {
    return common::Error{kCannotCreate, {}, common::SystemReason(error_number)};
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    Close();
}

#if defined(STATIONLINK_HAS_PTY)

void PseudoTerminal::Close() {
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    slave_path_.clear();
}

common::Status PseudoTerminal::Open() {
    Close();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return PseudoTerminalError(errno);
    master_ = master;
    // A program this process starts must not hold the pair open: closing it would then hang
    // up nobody.
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    const char* name = nullptr;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || !(name = ::ptsname(master))) {
        const int error_number = errno;
        Close();
        return PseudoTerminalError(error_number);
    }
    slave_path_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    if (slave_ < 0 || ::tcgetattr(slave_, &settings) != 0) {
        const int error_number = errno;
        Close();
        return PseudoTerminalError(error_number);
    }
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(slave_, TCSANOW, &settings) != 0 ||
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) {
        const int error_number = errno;
        Close();
        return PseudoTerminalError(error_number);
    }
    return std::nullopt;
}

common::Status PseudoTerminal::ReadAvailable(std::vector<std::uint8_t>& bytes) {
    std::uint8_t block[4096];
    for (;;) {
        const ssize_t count = ::read(master_, block, sizeof block);
        if (count > 0) {
            bytes.insert(bytes.end(), block, block + count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // EAGAIN: nothing more now. EIO cannot happen while the slave is held open; report it
        // like any other failure.
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return common::Error{"无法读取伪终端", slave_path_, common::SystemReason(errno)};
        return std::nullopt;
    }
}

std::size_t PseudoTerminal::WriteSome(std::span<const std::uint8_t> bytes, common::Status& error) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(master_, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            error = common::Error{"无法写入伪终端", slave_path_, common::SystemReason(errno)};
        break;
    }
    return written;
}

std::size_t PseudoTerminal::UnreadBySlave() const {
    int count = 0;
    if (slave_ < 0 || ::ioctl(slave_, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return static_cast<std::size_t>(count);
}

#else

void PseudoTerminal::Close() {}

common::Status PseudoTerminal::Open() {
    return common::Error{kCannotCreate, {}, "not supported on this system"};
}

common::Status PseudoTerminal::ReadAvailable(std::vector<std::uint8_t>&) {
    return std::nullopt;
}

std::size_t PseudoTerminal::WriteSome(std::span<const std::uint8_t>, common::Status&) {
    return 0;
}

std::size_t PseudoTerminal::UnreadBySlave() const {
    return 0;
}

#endif

} // namespace instrument_link
