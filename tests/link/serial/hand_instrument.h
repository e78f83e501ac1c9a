// The test plays the instrument by hand on the master side of a pseudo-terminal: it writes the
// literal bytes an instrument sends and collects, in order, every byte the computer wrote.
#pragma once

#include "event_wait.h"
#include "link/serial/pseudo_terminal.h"

#include <cstdint>
#include <vector>

namespace serial_test {

using Bytes = std::vector<std::uint8_t>;

class HandInstrument {
public:
    explicit HandInstrument(instrument_link::PseudoTerminal& terminal) : terminal_(terminal) {}

    // Writes all of `bytes` to the computer.
    bool Send(const Bytes& bytes) {
        common::Status error;
        std::size_t written = 0;
        while (written < bytes.size() && !error)
            written += terminal_.WriteSome(std::span(bytes).subspan(written), error);
        return !error;
    }

    // Runs events until the computer has written `count` more bytes (or the patience ends),
    // then takes and answers the first `count` of them (fewer after a timeout).
    Bytes Expect(std::size_t count, std::chrono::milliseconds timeout = kPatience) {
        RunEventsUntil(
            [&] {
                Collect();
                return heard_.size() >= count;
            },
            timeout);
        const std::size_t taken = std::min(count, heard_.size());
        Bytes bytes(heard_.begin(), heard_.begin() + static_cast<std::ptrdiff_t>(taken));
        heard_.erase(heard_.begin(), heard_.begin() + static_cast<std::ptrdiff_t>(taken));
        return bytes;
    }

    // Everything heard and not yet taken.
    Bytes Heard() {
        Collect();
        return heard_;
    }

private:
    void Collect() { (void)terminal_.ReadAvailable(heard_); }

    instrument_link::PseudoTerminal& terminal_;
    Bytes heard_;
};

} // namespace serial_test
