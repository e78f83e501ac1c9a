// The steady clock and the deadline timer.
#include "link/serial/link_clock.h"

namespace instrument_link {

LinkTime LinkClock::Now() const {
    return std::chrono::duration_cast<LinkTime>(std::chrono::steady_clock::now() - origin_);
}

std::chrono::microseconds LinkClock::NowMicroseconds() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 origin_);
}

void MakeDeadlineTimer(QTimer& timer) {
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
}

void ArmTimerAt(QTimer& timer, const LinkClock& clock, std::optional<LinkTime> deadline) {
    if (!deadline) {
        timer.stop();
        return;
    }
    // Now() counts whole milliseconds, so waiting the difference lands at or after it where the
    // timer keeps time with the clock. Windows' timers may fire a millisecond early; the drivers
    // then find the deadline not yet come and arm the timer again for what is left.
    const LinkTime wait = *deadline - clock.Now();
    timer.start(static_cast<int>(std::max<long long>(0, wait.count())));
}

} // namespace instrument_link
