// Waiting in tests without a nested event loop of the code under test: the test's own loop
// runs the application's events (with a 1 ms tick, so no wait stalls) until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace serial_test {

using namespace std::chrono_literals;

// Generous: the CI machine is slow; no test relies on how fast anything is.
inline constexpr std::chrono::milliseconds kPatience = 20s;

// Runs events until `done()` holds or `timeout` has passed; answers done().
inline bool RunEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds timeout = kPatience) {
    QTimer tick;
    tick.start(1);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Runs events for `time`.
inline void RunEventsFor(std::chrono::milliseconds time) {
    RunEventsUntil([] { return false; }, time);
}

} // namespace serial_test
