// The send exchange against the simulated instrument on the virtual clock, byte by byte on the
// line.
#include "link/send_session.h"

#include "line_chunks.h"
#include "link/instrument_simulator.h"
#include "link/receive_session.h"
#include "support/simulated_link.h"

#include <gtest/gtest.h>

using namespace instrument_link;
using namespace link_test;
using pointbook::MakePointLine;

namespace {

constexpr std::uint8_t AA = 0xAA, BB = 0xBB, B7 = 0xB7, EE = 0xEE, FF = 0xFF, ACK = 0x00;

const std::string kLineB2 = MakePointLine("B2", "", "1000.5", "2000.25", "-3.125");
const std::string kLineC3 = MakePointLine("C3", "WALL", "0", "-0.5", "9999999.999");

Bytes FrameOf(const std::string& line) {
    return MakeCoordinateRecord(line)->body;
}

// A send session, the accepting instrument with its faults, and the link between them.
struct SendRun {
    SendRun(TransferUnit& unit, std::vector<std::string> lines, std::vector<Fault> faults = {},
            std::vector<FrameAnswer> answers = {})
        : session(unit, std::move(lines), false),
          instrument(InstrumentSimulator::Accepting(std::move(answers))),
          link(session, instrument) {
        for (const Fault& fault : faults)
            instrument.AddFault(fault);
    }
    SendSession session;
    InstrumentSimulator instrument;
    SimulatedLink link;
};

class SendExchange : public ::testing::Test {
protected:
    TransferUnit unit;
};

TEST_F(SendExchange, SendsEveryLineAndEndsWithTheEndByte) {
    SendRun run(unit, {kLineA1, kLineB2, kLineC3});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());

    Bytes frame_b2 = FrameOf(kLineB2), frame_c3 = FrameOf(kLineC3);
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {100, C, {AA}},
                                       {105, I, {BB}},
                                       {105, C, kFrameA1},
                                       {110, I, {kFrameA1Sum}},
                                       {110, C, {ACK, AA}},
                                       {115, I, {BB}},
                                       {115, C, frame_b2},
                                       {120, I, {Sum(frame_b2)}},
                                       {120, C, {ACK, AA}},
                                       {125, I, {BB}},
                                       {125, C, frame_c3},
                                       {130, I, {Sum(frame_c3)}},
                                       {130, C, {ACK, EE}},
                                   }));
    EXPECT_EQ(link.Closing()->reason, CloseReason::crSendComplete);
    EXPECT_EQ(link.Closing()->hold, LinkTime{2000});
    EXPECT_EQ(session.Fields().RecordCount, 3);
    EXPECT_EQ(session.Fields().SendIndex, 3);
    EXPECT_EQ(session.Fields().StatusText, kStatusSendComplete);
    EXPECT_FALSE(session.Fields().CoordinateFlag); // handed back as it came
    ASSERT_EQ(instrument.Accepted().size(), 3u);
    EXPECT_EQ(instrument.Accepted()[0].point_line, kLineA1Decoded);
    EXPECT_EQ(instrument.Accepted()[2].point_line,
              MakePointLine("C3", "WALL", "0.000", "-0.500", "9999999.999"));
    EXPECT_TRUE(instrument.Ended());
}

TEST_F(SendExchange, KeepsTheChecksumBesideTheFrameWithoutSendingIt) {
    SendRun run(unit, {kLineA1});
    auto& [session, instrument, link] = run;
    link.RunUntil(LinkTime{105});
    EXPECT_EQ(unit.FrameLength, 32);
    EXPECT_EQ(unit.RecordBuffer[32], kFrameA1Sum);
    EXPECT_EQ(SentBy(link.Line(), C), Join({{AA}, kFrameA1}));
    EXPECT_EQ(session.Fields().State, LinkState::lsAwaitEcho);
}

TEST_F(SendExchange, FollowsTheTextAnswerWithA49ByteFrameInUnchangedCase) {
    std::string lower = MakePointLine("a1", "tree", "12.3", "-12.345", "123");
    SendRun run(unit, {lower, lower}, {}, {FrameAnswer::faText, FrameAnswer::faCoordinate});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    Bytes text_frame = TextBytes("a1      tree    12.3       -12.345    123        ");
    ASSERT_EQ(text_frame.size(), 49u);
    std::vector<Chunk> chunks = Chunks(link.Line());
    ASSERT_EQ(chunks.size(), 9u);
    EXPECT_EQ(chunks[1], (Chunk{105, I, {B7}}));
    EXPECT_EQ(chunks[2], (Chunk{105, C, text_frame}));
    EXPECT_EQ(chunks[3], (Chunk{110, I, {Sum(text_frame)}}));
    // The coordinate frame of the same line is upper-cased; its byte 31, which no field
    // writes, still holds the text frame's byte there ("3" of -12.345).
    Bytes frame = kFrameA1;
    frame[31] = '3';
    EXPECT_EQ(chunks[6], (Chunk{115, C, frame}));
    EXPECT_EQ(instrument.Accepted()[0].point_line, lower);
    EXPECT_EQ(session.Fields().RecordCount, 2);
}

TEST_F(SendExchange, ALowerCaseNameGoesOutUpperCasedInACoordinateFrame) {
    SendRun run(unit, {MakePointLine("a1", "tree", "12.3", "-12.345", "123")});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line())[2], (Chunk{105, C, kFrameA1}));
    EXPECT_EQ(instrument.Accepted()[0].point_line, kLineA1Decoded);
}

TEST_F(SendExchange, APurgeOfTheOutputDropsThePollsStillWaitingButNotTheOneGoingOut) {
    // At 10 baud a byte takes a second, so polls pile up behind the first one.
    TransferUnit fresh;
    SendSession session(fresh, {kLineA1}, false);
    auto instrument = InstrumentSimulator::Accepting({});
    instrument.AddFault({FaultKind::fkSilence, 0, 1, 0, LinkTime{60000}});
    SimulatedLink link(session, instrument, SimulatedLinkOptions{10});
    link.RunUntil(LinkTime{3100});
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {1100, C, {AA}},
                                       {2100, C, {AA}},
                                       {3100, C, {AA}},
                                   }));
}

TEST_F(SendExchange, AWrongEchoIsAnsweredNakAndTheSameLineGoesAgain100MsLater) {
    SendRun run(unit, {kLineA1}, {{FaultKind::fkWrongEcho, 0, 1}});
    auto& [session, instrument, link] = run;
    link.RunUntil(LinkTime{150});
    EXPECT_EQ(session.Fields().RecordCount, 0);
    EXPECT_EQ(session.Fields().State, LinkState::lsPause);
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {100, C, {AA}},
                                       {105, I, {BB}},
                                       {105, C, kFrameA1},
                                       {110, I, {kFrameA1Sum + 1}},
                                       {110, C, {FF}},
                                       {210, C, {AA}},
                                       {215, I, {BB}},
                                       {215, C, kFrameA1},
                                       {220, I, {kFrameA1Sum}},
                                       {220, C, {ACK, EE}},
                                   }));
    EXPECT_EQ(session.Fields().RecordCount, 1);
    EXPECT_EQ(instrument.Accepted().size(), 1u);
    // A lone end byte where a frame would start ends the instrument's side once the rest of
    // the frame has failed to come.
    link.RunUntil(link.Now() + LinkTime{1000});
    EXPECT_TRUE(instrument.Ended());
}

TEST_F(SendExchange, PollsTenTimesASecondPurgingBothQueuesUntilTheFirstAnswer) {
    SendRun run(unit, {kLineA1}, {{FaultKind::fkSilence, 0, 1, 0, LinkTime{350}}});
    auto& [session, instrument, link] = run;
    link.RunUntil(LinkTime{505});
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {100, C, {AA}},
                                       {200, C, {AA}},
                                       {300, C, {AA}},
                                       {400, C, {AA}},
                                       {500, C, {AA}},
                                       {505, I, {BB}},
                                       {505, C, kFrameA1},
                                   }));
    const auto& actions = link.Actions();
    for (long long tick : {100, 200, 300, 400, 500}) {
        auto at = std::find_if(actions.begin(), actions.end(),
                               [&](const auto& timed) { return timed.time == LinkTime{tick}; });
        ASSERT_NE(at, actions.end());
        EXPECT_EQ(at->action.kind, ActionKind::akPurge);
        EXPECT_EQ(at->action.queues, PurgeQueues::pqBoth);
        EXPECT_EQ((at + 1)->action.bytes, Bytes{AA});
    }
    // After the first answer the timer stays off: no poll while the echo is awaited.
    session.PressCancel(LinkTime{505});
    EXPECT_EQ(session.NextDeadline(), std::nullopt);
}

TEST_F(SendExchange, TwoAnswerBytesAtOnceAreAnsweredNakThenAPoll100MsLater) {
    SendRun run(unit, {kLineA1}, {{FaultKind::fkBurst, 0, 1}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    std::vector<Chunk> chunks = Chunks(link.Line());
    ASSERT_GE(chunks.size(), 5u);
    EXPECT_EQ(chunks[1], (Chunk{105, I, {BB, BB}}));
    EXPECT_EQ(chunks[2], (Chunk{105, C, {FF}}));
    EXPECT_EQ(chunks[3], (Chunk{205, C, {AA}}));
    EXPECT_EQ(chunks[4], (Chunk{210, I, {BB}}));
    EXPECT_EQ(session.Fields().RecordCount, 1);
}

TEST_F(SendExchange, AnAnswerThatIsNoReadyByteIsPolledAgainAtOnce) {
    SendRun run(unit, {kLineA1}, {{FaultKind::fkGarbage, 0, 1}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    std::vector<Chunk> chunks = Chunks(link.Line());
    ASSERT_GE(chunks.size(), 5u);
    EXPECT_EQ(chunks[1], (Chunk{105, I, {0x55}}));
    EXPECT_EQ(chunks[2], (Chunk{105, C, {AA}}));
    EXPECT_EQ(chunks[3], (Chunk{110, I, {BB}}));
    EXPECT_EQ(chunks[4], (Chunk{110, C, kFrameA1}));
    // The input was purged before the poll went out.
    const auto& actions = link.Actions();
    auto poll = std::find_if(actions.begin(), actions.end(), [](const auto& timed) {
        return timed.time == LinkTime{105} && timed.action.kind == ActionKind::akWrite;
    });
    ASSERT_NE(poll, actions.begin());
    EXPECT_EQ((poll - 1)->action.queues, PurgeQueues::pqInput);
}

TEST_F(SendExchange, AnAnswerThatFollowsThePollAtOnceIsTaken) {
    SendRun run(unit, {kLineA1}, {{FaultKind::fkInstantAnswer, 0, 1}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line())[1], (Chunk{100, I, {BB}}));
    EXPECT_EQ(Chunks(link.Line())[2], (Chunk{100, C, kFrameA1}));
}

TEST_F(SendExchange, ALineWithoutAFrameEncodingEndsTheSendAfterTheLinesBeforeIt) {
    std::string too_long = MakePointLine("BAD", "", "12345678.9", "1", "1");
    SendRun run(unit, {kLineA1, too_long, kLineB2});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {100, C, {AA}},
                                       {105, I, {BB}},
                                       {105, C, kFrameA1},
                                       {110, I, {kFrameA1Sum}},
                                       {110, C, {ACK, AA}},
                                       {115, I, {BB}},
                                       {115, C, {EE}},
                                   }));
    ASSERT_TRUE(link.Closing());
    EXPECT_EQ(link.Closing()->reason, CloseReason::crPointNotSendable);
    EXPECT_EQ(link.Closing()->point_name, "BAD");
    EXPECT_EQ(link.Closing()->refused_text, "12345678.9");
    // The status names the point, whose name only the window decodes: the session leaves it.
    EXPECT_EQ(session.Fields().StatusText, kStatusTransferring);
    EXPECT_EQ(session.Fields().RecordCount, 1);
    EXPECT_EQ(instrument.Accepted().size(), 1u);
}

TEST(PointNotSendableStatus, NamesThePointAsTheTransferWindowShowsIt) {
    const struct {
        const char* name; // decoded to UTF-8
        const char* status;
    } cases[] = {
        {"BAD", "点号 BAD 坐标超出范围，无法发送！"},
        {"点2", "点号 点2 坐标超出范围，无法发送！"},
        {"", "点号  坐标超出范围，无法发送！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointNotSendableStatus(c.name), c.status) << c.name;
}

TEST_F(SendExchange, ByteThirtyOneOfAFrameCarriesWhatTheBufferLastHeldThere) {
    // A measurement record received earlier in the run left 0x5A at offset 31.
    measure::RawUnits units;
    ReceiveSession receive(unit, units, {}, false);
    Bytes survey(51, 0xFF);
    survey[31] = 0x5A;
    auto serving = InstrumentSimulator::Serving({MakeRawRecord(1, survey)});
    SimulatedLink first(receive, serving);
    ASSERT_TRUE(first.RunToClose());
    ASSERT_EQ(receive.Fields().RecordCount, 1);

    SendSession send(unit, {kLineA1}, false);
    auto accepting = InstrumentSimulator::Accepting({});
    SimulatedLink second(send, accepting);
    ASSERT_TRUE(second.RunToClose());
    Bytes frame = kFrameA1;
    frame[31] = 0x5A;
    EXPECT_EQ(Chunks(second.Line())[2], (Chunk{105, C, frame}));
    EXPECT_EQ(Chunks(second.Line())[3], (Chunk{110, I, {kFrameA1Sum + 0x5A}}));
    EXPECT_EQ(send.Fields().RecordCount, 1);
}

TEST_F(SendExchange, NothingToSendSendsTheEndByteAtOnce) {
    SendRun run(unit, {});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{{0, C, {EE}}}));
    EXPECT_EQ(link.Closing()->reason, CloseReason::crSendComplete);
}

// ---- Cancel and line errors ----

enum class Interrupt { inCancel, inLineError };

struct SendInterruption {
    const char* what;
    Fault fault;
    Interrupt event;
    long long at;
    Bytes sent;          // everything the computer wrote
    long long closed_at; // when the session closed
    CloseReason reason;
};

TEST_F(SendExchange, CancelAndLineErrorEndTheSendAsTheStateRequires) {
    const Fault silence{FaultKind::fkSilence, 0, 1, 0, LinkTime{1000}};
    const Fault wrong_echo{FaultKind::fkWrongEcho, 0, 1};
    const Fault burst{FaultKind::fkBurst, 0, 1};
    const SendInterruption cases[] = {
        {"cancel before the first answer: closes at once, sends nothing",
         silence,
         Interrupt::inCancel,
         150,
         {AA},
         150,
         CloseReason::crCancelled},
        {"cancel in the pause after a wrong echo: closes when it ends, no end byte", wrong_echo,
         Interrupt::inCancel, 150, Join({{AA}, kFrameA1, {FF}}), 210, CloseReason::crCancelled},
        {"cancel in the pause after two answer bytes: polls, then closes as while waiting",
         burst,
         Interrupt::inCancel,
         150,
         {AA, FF, AA},
         205,
         CloseReason::crCancelled},
        {"line error while waiting: closes at once",
         silence,
         Interrupt::inLineError,
         250,
         {AA, AA},
         250,
         CloseReason::crLineError},
        {"line error in a pause: closes when it ends", wrong_echo, Interrupt::inLineError, 150,
         Join({{AA}, kFrameA1, {FF}}), 210, CloseReason::crLineError},
    };
    for (const SendInterruption& c : cases) {
        SCOPED_TRACE(c.what);
        SendRun run(unit, {kLineA1}, {c.fault});
        auto& [session, instrument, link] = run;
        if (c.event == Interrupt::inCancel)
            link.PressCancelAt(LinkTime{c.at});
        else
            link.ReportLineErrorAt(LinkTime{c.at});
        ASSERT_TRUE(link.RunToClose());
        EXPECT_EQ(SentBy(link.Line(), C), c.sent);
        EXPECT_EQ(link.ClosedAt(), LinkTime{c.closed_at});
        EXPECT_EQ(link.Closing()->reason, c.reason);
        EXPECT_EQ(session.Fields().StatusText,
                  c.reason == CloseReason::crLineError ? kStatusLineError : kStatusTransferring);
    }
}

// ---- The session fed directly ----

Bytes Written(SendSession& session) {
    Bytes written;
    for (const LinkAction& action : session.TakeActions())
        if (action.kind == ActionKind::akWrite)
            written.insert(written.end(), action.bytes.begin(), action.bytes.end());
    return written;
}

TEST(SendByHand, ACancelHeldInAPauseMeetsAQueuedAnswerAndSendsTheEndByte) {
    TransferUnit unit;
    SendSession session(unit, {kLineA1}, false);
    session.Start(LinkTime{0});
    session.HandleDeadline(LinkTime{100});
    session.ReceiveBytes(Bytes{BB, BB}, LinkTime{105});
    EXPECT_EQ(Written(session), (Bytes{AA, FF}));
    session.PressCancel(LinkTime{150});
    session.ReceiveBytes(Bytes{BB}, LinkTime{180}); // queued: nothing runs during the pause
    EXPECT_TRUE(Written(session).empty());
    EXPECT_EQ(session.NextDeadline(), LinkTime{205});
    session.HandleDeadline(LinkTime{205});
    EXPECT_EQ(Written(session), (Bytes{AA, EE}));
    EXPECT_EQ(session.Closing()->reason, CloseReason::crCancelled);
}

TEST(SendByHand, CancelWhileTheEchoIsAwaitedClosesAtOnceAndSendsNothing) {
    TransferUnit unit;
    SendSession session(unit, {kLineA1}, false);
    session.Start(LinkTime{0});
    session.HandleDeadline(LinkTime{100});
    session.ReceiveBytes(Bytes{BB}, LinkTime{105});
    EXPECT_EQ(Written(session), Join({{AA}, kFrameA1}));
    EXPECT_EQ(session.Fields().State, LinkState::lsAwaitEcho);
    EXPECT_EQ(session.NextDeadline(), std::nullopt); // no timeout while the echo is awaited
    session.PressCancel(LinkTime{5000});
    EXPECT_TRUE(session.Closed());
    std::vector<LinkAction> actions = session.TakeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, ActionKind::akClose);
    EXPECT_EQ(actions[0].close.reason, CloseReason::crCancelled);
}

TEST(SendByHand, ALatePollTickIsNotMadeUpFor) {
    TransferUnit unit;
    SendSession session(unit, {kLineA1}, false);
    session.Start(LinkTime{0});
    EXPECT_EQ(session.NextDeadline(), LinkTime{100});
    session.HandleDeadline(LinkTime{350});
    EXPECT_EQ(Written(session), Bytes{AA});
    EXPECT_EQ(session.NextDeadline(), LinkTime{450});
}

TEST(SendByHand, AnEchoThatComesWithAnotherByteIsAnsweredNak) {
    TransferUnit unit;
    SendSession session(unit, {kLineA1}, false);
    session.Start(LinkTime{0});
    session.HandleDeadline(LinkTime{100});
    session.ReceiveBytes(Bytes{BB}, LinkTime{105});
    Written(session);
    session.ReceiveBytes(Bytes{kFrameA1Sum, 0x00}, LinkTime{110});
    EXPECT_EQ(Written(session), Bytes{FF});
    session.HandleDeadline(LinkTime{210});
    EXPECT_EQ(Written(session), Bytes{AA});
    EXPECT_EQ(session.Fields().SendIndex, 0);
    EXPECT_EQ(session.Fields().State, LinkState::lsAwaitPollAnswer);
}

} // namespace
