// SIGINT and SIGTERM arrive on the event loop instead of ending the process.
#include "link/serial/termination_signals.h"

#include "event_wait.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, ArriveOnTheEventLoop) {
    instrument_link::TerminationSignals termination;
    std::vector<int> received;
    QObject::connect(&termination, &instrument_link::TerminationSignals::Received,
                     [&](int number) { received.push_back(number); });
    std::raise(SIGTERM);
    std::raise(SIGINT);
    ASSERT_TRUE(serial_test::RunEventsUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT}));
}

} // namespace
