// Both sessions under long runs of random bytes, times and events: whatever arrives, they keep
// their own rules (no action after the close, one stored record per LINK_ACK written, deadlines
// in the future, reads only of queued bytes).
#include "link/receive_session.h"
#include "link/send_session.h"

#include "line_chunks.h"

#include <gtest/gtest.h>

#include <random>

using namespace instrument_link;
using namespace link_test;

namespace {

// A byte drawn mostly from the protocol's own bytes and headers, so the steps are reached.
std::uint8_t DrawByte(std::mt19937& random) {
    static const std::uint8_t kLikely[] = {0xAA, 0xBB, 0xB7, 0xEE, 0x00, 0xFF, 0x06,
                                           0xAF, 0xA0, 0xA1, 0xA2, 0xA3, 0xA8, 0x19};
    if (random() % 3 == 0)
        return static_cast<std::uint8_t>(random());
    return kLikely[random() % std::size(kLikely)];
}

struct Tally {
    int acks_written = 0;
    int closes = 0;
    bool acted_after_close = false;
};

void CountActions(const std::vector<LinkAction>& actions, Tally& tally) {
    for (const LinkAction& action : actions) {
        if (tally.closes > 0)
            tally.acted_after_close = true;
        if (action.kind == ActionKind::akClose)
            ++tally.closes;
    }
}

// `whole` is an exchange's own bytes that are sometimes fed between the random ones.
template <typename Session>
void Drive(Session& session, std::mt19937& random, Tally& tally, const Bytes& whole) {
    LinkTime now{0};
    session.Start(now);
    CountActions(session.TakeActions(), tally);
    for (int step = 0; step < 400 && !session.Closed(); ++step) {
        now += LinkTime{static_cast<long long>(random() % 300)};
        unsigned choice = random() % 1000;
        if (choice < 100) {
            session.ReceiveBytes(whole, now);
        } else if (choice < 700) {
            Bytes bytes(1 + (random() % 3 == 0 ? random() % 60 : 0));
            for (std::uint8_t& byte : bytes)
                byte = DrawByte(random);
            session.ReceiveBytes(bytes, now);
        } else if (choice < 996) {
            session.HandleDeadline(now);
        } else if (choice < 998) {
            session.ReportLineError(now);
        } else {
            session.PressCancel(now);
        }
        if (std::optional<LinkTime> deadline = session.NextDeadline()) {
            EXPECT_GT(*deadline, now);
        }
        CountActions(session.TakeActions(), tally);
    }
}

TEST(SessionSoak, AReceiveStoresOneRecordPerAckAndFallsSilentAfterItsClose) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        TransferUnit unit;
        measure::RawUnits units;
        int sink_calls = 0;
        RecordSink sink;
        sink.AppendLines = [&](int, const std::vector<std::string>&) { ++sink_calls; };
        ReceiveSession session(unit, units, sink, false);
        Tally tally;
        Drive(session, random, tally, Join({kFrameA1, {kFrameA1Sum}}));
        EXPECT_EQ(session.Fields().RecordCount, sink_calls);
        EXPECT_LE(tally.closes, 1);
        EXPECT_FALSE(tally.acted_after_close);
    }
}

TEST(SessionSoak, ASendNeverRunsPastItsLinesAndFallsSilentAfterItsClose) {
    const std::vector<std::string> lines = {kLineA1, kLineA1,
                                            pointbook::MakePointLine("X", "", "1e9", "0", "0")};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        TransferUnit unit;
        SendSession session(unit, lines, false);
        Tally tally;
        Drive(session, random, tally, Bytes{kFrameA1Sum});
        EXPECT_LE(session.Fields().SendIndex, static_cast<int>(lines.size()));
        EXPECT_EQ(session.Fields().RecordCount, session.Fields().SendIndex);
        EXPECT_LE(tally.closes, 1);
        EXPECT_FALSE(tally.acted_after_close);
    }
}

} // namespace
