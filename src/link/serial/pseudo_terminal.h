// A pseudo-terminal pair on which the instrument simulator plays the instrument: the simulator
// reads and writes the master side, and a program opens the slave's path like any serial port.
// The pair keeps a descriptor of its own to the slave open, so the master never sees a hang-up
// between one client's close and the next client's open. POSIX systems only.
#pragma once

#include "common/error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace instrument_link {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    // Closes both sides; a client still on the slave then sees a hang-up.
    ~PseudoTerminal();

    // Creates a new pair: the master non-blocking, the slave raw (no echo, no line editing, no
    // character translation) so bytes pass unchanged both ways. Fails with the system's reason.
    common::Status Open();
    bool IsOpen() const { return master_ >= 0; }
    // Closes both sides now, as destruction does.
    void Close();

    // The path a client opens, e.g. "/dev/pts/3".
    const std::string& SlavePath() const { return slave_path_; }
    int MasterHandle() const { return master_; }
    int SlaveHandle() const { return slave_; }

    // Appends every byte the client has written so far to `bytes`; never blocks.
    common::Status ReadAvailable(std::vector<std::uint8_t>& bytes);
    // Writes as many of `bytes` as the pair takes now and answers how many; never blocks.
    std::size_t WriteSome(std::span<const std::uint8_t> bytes, common::Status& error);
    // The bytes written to the master that no client has read (or purged) yet.
    std::size_t UnreadBySlave() const;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
};

} // namespace instrument_link
