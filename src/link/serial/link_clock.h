// The drivers' clock: one steady clock read as LinkTime for the sessions and the simulator, and
// in microseconds for the trace; and the one single-shot timer armed at the next deadline.
#pragma once

#include "link/link_protocol.h"

#include <QTimer>

#include <chrono>
#include <optional>

namespace instrument_link {

class LinkClock {
public:
    LinkClock() : origin_(std::chrono::steady_clock::now()) {}

    // Whole milliseconds since the clock was made.
    LinkTime Now() const;
    std::chrono::microseconds NowMicroseconds() const;

private:
    std::chrono::steady_clock::time_point origin_;
};

// Prepares `timer` as the drivers use it: single-shot and precise to the millisecond.
void MakeDeadlineTimer(QTimer& timer);

// Starts `timer` so that it fires once `deadline` has come on `clock`; stops it for none.
void ArmTimerAt(QTimer& timer, const LinkClock& clock, std::optional<LinkTime> deadline);

} // namespace instrument_link
