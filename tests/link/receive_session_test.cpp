// The receive exchange against the simulated instrument on the virtual clock, byte by byte on the
// line.
#include "link/receive_session.h"

#include "line_chunks.h"
#include "link/instrument_simulator.h"
#include "support/simulated_link.h"
#include "measure/raw_body_builder.h"
#include "measure/record_text.h"
#include "records/record_header.h"

#include <gtest/gtest.h>

using namespace instrument_link;
using namespace link_test;
using pointbook::MakePointLine;

namespace {

constexpr std::uint8_t AA = 0xAA, BB = 0xBB, EE = 0xEE, FF = 0xFF, ACK = 0x00;

const std::string kLineB7 = MakePointLine("B7", "", "1000.5", "2000.25", "-3.125");

Bytes WithSum(const Bytes& body) {
    Bytes bytes = body;
    bytes.push_back(Sum(body));
    return bytes;
}

Bytes BodyOf(const std::string& line) {
    return MakeCoordinateRecord(line)->body;
}

// A receive session, the serving instrument with its faults, and the link between them.
struct ReceiveRun {
    ReceiveRun(ReceiveSession receive, std::vector<ServedRecord> records,
               std::vector<Fault> faults = {})
        : session(std::move(receive)), instrument(InstrumentSimulator::Serving(std::move(records))),
          link(session, instrument) {
        for (const Fault& fault : faults)
            instrument.AddFault(fault);
    }
    ReceiveSession session;
    InstrumentSimulator instrument;
    SimulatedLink link;
};

// A receive against the simulator, with the lines the sink was given.
class ReceiveExchange : public ::testing::Test {
protected:
    ReceiveSession MakeSession(bool coordinate_view = false) {
        RecordSink sink;
        sink.AppendLines = [this](int type, const std::vector<std::string>& lines) {
            types.push_back(type);
            stored.insert(stored.end(), lines.begin(), lines.end());
        };
        return ReceiveSession(unit, units, sink, coordinate_view);
    }

    TransferUnit unit;
    measure::RawUnits units;
    std::vector<int> types;
    std::vector<std::string> stored;
};

TEST_F(ReceiveExchange, StoresEachRecordAndEndsWithTheEndByte) {
    ReceiveSession session = MakeSession();
    auto instrument = InstrumentSimulator::Serving({*MakeCoordinateRecord(kLineA1),
                                                    *MakeCoordinateRecord(kLineB7),
                                                    *MakeCoordinateRecord(kLineA1)});
    SimulatedLink link(session, instrument);
    ASSERT_TRUE(link.RunToClose());

    Bytes record_a1 = Join({kFrameA1, {kFrameA1Sum}});
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {5, I, {AA}},
                                       {5, C, {BB}},
                                       {10, I, record_a1},
                                       {10, C, {ACK}},
                                       {15, I, {AA}},
                                       {15, C, {BB}},
                                       {20, I, WithSum(BodyOf(kLineB7))},
                                       {20, C, {ACK}},
                                       {25, I, {AA}},
                                       {25, C, {BB}},
                                       {30, I, record_a1},
                                       {30, C, {ACK}},
                                       {35, I, {EE}},
                                   }));
    EXPECT_EQ(stored, (std::vector<std::string>{
                          kLineA1Decoded, MakePointLine("B7", "", "1000.500", "2000.250", "-3.125"),
                          kLineA1Decoded}));
    EXPECT_EQ(link.Closing()->reason, CloseReason::crEndByte);
    EXPECT_EQ(link.ClosedAt(), LinkTime{35});
    EXPECT_EQ(session.Fields().RecordCount, 3);
    EXPECT_EQ(session.Fields().StatusText, kStatusReceiveEnded);
    EXPECT_TRUE(session.Fields().CoordinateFlag);
    EXPECT_TRUE(instrument.Ended());
}

TEST_F(ReceiveExchange, PurgesBothQueuesAtStartAndTheInputBeforeAnsweringAHeader) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)});
    auto& [session, instrument, link] = run;
    link.RunUntil(LinkTime{5});
    const auto& actions = link.Actions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].action.kind, ActionKind::akPurge);
    EXPECT_EQ(actions[0].action.queues, PurgeQueues::pqBoth);
    EXPECT_EQ(actions[0].time, LinkTime{0});
    EXPECT_EQ(actions[1].action.kind, ActionKind::akPurge);
    EXPECT_EQ(actions[1].action.queues, PurgeQueues::pqInput);
    EXPECT_EQ(actions[2].action.kind, ActionKind::akWrite);
    EXPECT_EQ(actions[2].action.bytes, Bytes{BB});
    EXPECT_EQ(session.Fields().State, LinkState::lsReadBody);
    EXPECT_FALSE(session.Fields().CloseAllowed);
}

TEST_F(ReceiveExchange, StoresACommaTextRecordAsThePointLineOfItsFields) {
    ReceiveSession session = MakeSession();
    ServedRecord record = MakeCoordinateTextRecord("P9", "ROAD", "512.25", "-80.5", "12");
    ASSERT_EQ(record.body.size(), 53u);
    EXPECT_EQ(std::string(record.body.begin(), record.body.end()),
              "P9      ,ROAD    ,512.25     ,-80.5      ,12         ");
    auto instrument = InstrumentSimulator::Serving({record});
    SimulatedLink link(session, instrument);
    ASSERT_TRUE(link.RunToClose());

    EXPECT_EQ(Chunks(link.Line())[0], (Chunk{5, I, {0x06}}));
    EXPECT_EQ(Chunks(link.Line())[3], (Chunk{10, C, {ACK}}));
    EXPECT_EQ(stored,
              (std::vector<std::string>{MakePointLine("P9", "ROAD", "512.25", "-80.5", "12")}));
    EXPECT_EQ(types, (std::vector<int>{records::RECORD_COORD_TEXT}));
    EXPECT_TRUE(session.Fields().CoordinateFlag);
}

TEST_F(ReceiveExchange, AnswersAWrongChecksumWithNakAndStoresTheRecordSentAgain) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)},
                   {{FaultKind::fkWrongChecksum, 0, 1}});
    auto& [session, instrument, link] = run;
    link.RunUntil(LinkTime{10});
    EXPECT_EQ(session.Fields().RecordCount, 0);
    EXPECT_TRUE(stored.empty());
    ASSERT_TRUE(link.RunToClose());

    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {5, I, {AA}},
                                       {5, C, {BB}},
                                       {10, I, Join({kFrameA1, {kFrameA1Sum + 1}})},
                                       {10, C, {FF}},
                                       {15, I, {AA}},
                                       {15, C, {BB}},
                                       {20, I, Join({kFrameA1, {kFrameA1Sum}})},
                                       {20, C, {ACK}},
                                       {25, I, {EE}},
                                   }));
    EXPECT_EQ(stored, (std::vector<std::string>{kLineA1Decoded}));
    EXPECT_EQ(session.Fields().RecordCount, 1);
}

TEST_F(ReceiveExchange, DiscardsTwoBytesArrivingTogetherWithoutAnAnswer) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)}, {{FaultKind::fkBurst, 0, 1}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());

    // The header and the first body byte together are purged; the instrument tries again.
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {5, I, {AA, 0x0B}},
                                       {1005, I, {AA}},
                                       {1005, C, {BB}},
                                       {1010, I, Join({kFrameA1, {kFrameA1Sum}})},
                                       {1010, C, {ACK}},
                                       {1015, I, {EE}},
                                   }));
    EXPECT_EQ(link.Actions()[1].time, LinkTime{5});
    EXPECT_EQ(link.Actions()[1].action.kind, ActionKind::akPurge);
    EXPECT_EQ(link.Actions()[1].action.queues, PurgeQueues::pqBoth);
    EXPECT_EQ(session.Fields().RxCount, 1);
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(ReceiveExchange, IgnoresAByteThatOpensNoRecord) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)}, {{FaultKind::fkGarbage, 0, 1}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {5, I, {0x55}},
                                       {55, I, {AA}},
                                       {55, C, {BB}},
                                       {60, I, Join({kFrameA1, {kFrameA1Sum}})},
                                       {60, C, {ACK}},
                                       {65, I, {EE}},
                                   }));
    EXPECT_EQ(link.Actions()[1].action.kind, ActionKind::akPurge);
    EXPECT_EQ(link.Actions()[1].action.queues, PurgeQueues::pqBoth);
}

TEST_F(ReceiveExchange, AcceptsABodyThatStartsLateWithinTheTotalTimeout) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)},
                   {{FaultKind::fkLateBody, 0, 1, 0, LinkTime{15000}}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    std::vector<Chunk> chunks = Chunks(link.Line());
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks[2], (Chunk{15005, I, Join({kFrameA1, {kFrameA1Sum}})}));
    EXPECT_EQ(chunks[3], (Chunk{15005, C, {ACK}}));
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(ReceiveExchange, RejectsABodyThatMissesTheTotalTimeoutAndPurgesItsLateBytes) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)},
                   {{FaultKind::fkLateBody, 0, 1, 0, LinkTime{24000}}});
    auto& [session, instrument, link] = run;
    link.RunUntil(LinkTime{24005});
    // 20000 ms plus 100 ms for each of the 33 bytes, from the read's start at 5.
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {5, I, {AA}},
                                       {5, C, {BB}},
                                       {23305, C, {FF}},
                                       {24005, I, Join({kFrameA1, {kFrameA1Sum}})},
                                   }));
    EXPECT_EQ(link.Actions().back().action.kind, ActionKind::akPurge);
    EXPECT_EQ(link.Actions().back().time, LinkTime{24005});
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(session.Fields().State, LinkState::lsAwaitHeader);
}

TEST_F(ReceiveExchange, AnswersABodyThatStopsShort200MsAfterItsLastByte) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)},
                   {{FaultKind::fkStopShort, 0, 1, 10}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    std::vector<Chunk> chunks = Chunks(link.Line());
    ASSERT_GE(chunks.size(), 5u);
    EXPECT_EQ(chunks[2], (Chunk{10, I, Bytes(kFrameA1.begin(), kFrameA1.begin() + 10)}));
    EXPECT_EQ(chunks[3], (Chunk{211, C, {FF}})); // once more than 200 ms have passed
    EXPECT_EQ(chunks[4], (Chunk{216, I, {AA}}));
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(session.Fields().RecordCount, 1);
}

TEST_F(ReceiveExchange, EndByteFirstEndsAtOnceAndKeepsTheView) {
    for (bool view : {true, false}) {
        ReceiveSession session = MakeSession(view);
        auto instrument = InstrumentSimulator::Serving({});
        SimulatedLink link(session, instrument);
        ASSERT_TRUE(link.RunToClose());
        EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{{5, I, {EE}}}));
        EXPECT_EQ(link.Closing()->reason, CloseReason::crEndByte);
        EXPECT_EQ(session.Fields().StatusText, kStatusReceiveEnded);
        EXPECT_EQ(session.Fields().CoordinateFlag, view);
        EXPECT_EQ(session.Fields().RecordCount, 0);
    }
    EXPECT_TRUE(stored.empty());
}

TEST_F(ReceiveExchange, CoordinatesThenOneMeasurementRecordLeaveTheMeasurementView) {
    ReceiveSession session = MakeSession(true);
    Bytes angles = TextBytes("P12     123.4530    89.5959");
    auto instrument = InstrumentSimulator::Serving(
        {*MakeCoordinateRecord(kLineA1), MakeRawRecord(records::RECORD_ANGLE_MEASURE, angles)});
    SimulatedLink link(session, instrument);
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line())[4], (Chunk{15, I, {0xA2}}));
    EXPECT_EQ(types, (std::vector<int>{records::RECORD_COORD, records::RECORD_ANGLE_MEASURE}));
    ASSERT_GE(stored.size(), 3u);
    EXPECT_EQ(stored[0], kLineA1Decoded);
    EXPECT_EQ(stored[1], measure::kSeparatorLine);
    EXPECT_FALSE(session.Fields().CoordinateFlag);
    EXPECT_EQ(session.Fields().RecordCount, 2);
}

TEST_F(ReceiveExchange, TheLastAnsweredHeaderDecidesTheViewEvenWhenItsBodyFails) {
    ReceiveRun run(MakeSession(false), {*MakeCoordinateRecord(kLineA1)},
                   {{FaultKind::fkStopShort, 0, 1, 3}});
    auto& [session, instrument, link] = run;
    link.PressCancelAt(LinkTime{100});
    ASSERT_TRUE(link.RunToClose());
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(session.Fields().CoordinateFlag);
}

TEST_F(ReceiveExchange, KeepsABodyThatFollowsTheReadyByteAtOnce) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)},
                   {{FaultKind::fkInstantAnswer, 0, 1}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(Chunks(link.Line()), (std::vector<Chunk>{
                                       {5, I, {AA}},
                                       {5, C, {BB}},
                                       {5, I, Join({kFrameA1, {kFrameA1Sum}})},
                                       {5, C, {ACK}},
                                       {10, I, {EE}},
                                   }));
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(ReceiveExchange, StoresARecordAgainWhenItsAckWasLost) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)}, {{FaultKind::fkLostAck, 0, 1}});
    auto& [session, instrument, link] = run;
    ASSERT_TRUE(link.RunToClose());
    EXPECT_EQ(stored, (std::vector<std::string>{kLineA1Decoded, kLineA1Decoded}));
    EXPECT_EQ(session.Fields().RecordCount, 2);
    EXPECT_EQ(Chunks(link.Line())[4], (Chunk{1010, I, {AA}}));
}

TEST_F(ReceiveExchange, PacedAt19200BaudABodyArrivesOverSeventeenMilliseconds) {
    ReceiveSession session = MakeSession();
    SimulatorOptions paced;
    paced.baud = 19200;
    auto instrument = InstrumentSimulator::Serving({*MakeCoordinateRecord(kLineA1)}, paced);
    SimulatedLink link(session, instrument, SimulatedLinkOptions{19200});
    ASSERT_TRUE(link.RunToClose());
    std::vector<LineByte> body;
    for (const LineByte& byte : link.Line())
        if (byte.from == I)
            body.push_back(byte);
    ASSERT_EQ(body.size(), 35u); // header, 32 body bytes, checksum, end byte
    // 10 bits at 19200 baud take 0.52 ms; a byte counts from when its last bit is out.
    EXPECT_EQ(body[0].time, LinkTime{6});   // the header, sent at 5
    EXPECT_EQ(body[1].time, LinkTime{13});  // LINK_READY arrived at 7; the body goes at 12
    EXPECT_EQ(body[33].time, LinkTime{30}); // the checksum, 33 x 0.52 ms after 12
    EXPECT_EQ(body[34].time, LinkTime{37});
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(ReceiveExchange, RawUnitsHoldIntoTheNextTransferAndAnUnknownKindIsStillAcknowledged) {
    testing_support::RawBodyBuilder unit_record(measure::RAW_UNIT);
    unit_record.Byte(0, 1).Byte(1, 1).Be16(4, 68).Be16(6, 2992).Float(12, 1.0f); // feet, gon
    testing_support::RawBodyBuilder unknown(0x06);
    testing_support::RawBodyBuilder dist(measure::RAW_DIST);
    dist.Text(0, "P7").Float(18, 1.5f).Float(22, 10.0f).Be32(26, 324000).Be32(30, 450306);
    const auto raw = [](const testing_support::RawBodyBuilder& builder) {
        return MakeRawRecord(records::RECORD_RAW, builder.Body());
    };

    ReceiveSession first = MakeSession();
    auto first_instrument = InstrumentSimulator::Serving({raw(unit_record), raw(unknown)});
    SimulatedLink first_link(first, first_instrument);
    ASSERT_TRUE(first_link.RunToClose());
    EXPECT_EQ(SentBy(first_link.Line(), C), (Bytes{BB, ACK, BB, ACK}));
    EXPECT_EQ(first.Fields().RecordCount, 2);
    EXPECT_EQ(stored, (std::vector<std::string>{"UNIT: 1,1,0,0", "EDM:  20,1013,0,0,0,1.000000"}));

    // A new transfer of the same run: the application's units are still feet and gon.
    stored.clear();
    ReceiveSession second = MakeSession();
    auto second_instrument = InstrumentSimulator::Serving({raw(dist)});
    SimulatedLink second_link(second, second_instrument);
    ASSERT_TRUE(second_link.RunToClose());
    EXPECT_EQ(second.Fields().RecordCount, 1);
    EXPECT_EQ(stored, (std::vector<std::string>{"DIST: P7,4.92,138.9833,100.0000,32.81"}));
}

// ---- Cancel, line error, port failure ----

enum class Interrupt { inCancel, inLineError, inPortFailure };

struct ReceiveInterruption {
    const char* what;
    std::vector<Fault> faults;
    Interrupt event;
    long long at;
    Bytes sent;          // everything the computer wrote
    long long closed_at; // when the session closed
    CloseReason reason;
    std::size_t stored;
};

TEST_F(ReceiveExchange, CancelLineErrorAndPortFailureEndTheReceiveAsTheStateRequires) {
    const Fault late_body{FaultKind::fkLateBody, 0, 1, 0, LinkTime{3000}};
    const Fault trailing_byte{FaultKind::fkTrailingByte, 0, 1};
    const ReceiveInterruption cases[] = {
        {"cancel while waiting for a header: closes at once, sends nothing",
         {},
         Interrupt::inCancel,
         3,
         {},
         3,
         CloseReason::crCancelled,
         0},
        {"cancel during a body read: the read ends, then it closes without end byte",
         {late_body},
         Interrupt::inCancel,
         1000,
         {BB, ACK},
         3005,
         CloseReason::crCancelled,
         1},
        {"cancel during a body read meets a byte queued after it: end byte",
         {late_body, trailing_byte},
         Interrupt::inCancel,
         1000,
         {BB, ACK, EE},
         3005,
         CloseReason::crCancelled,
         1},
        {"line error while waiting: closes at once",
         {},
         Interrupt::inLineError,
         12,
         {BB, ACK},
         12,
         CloseReason::crLineError,
         1},
        {"line error during a body read: handled when the read ends",
         {late_body},
         Interrupt::inLineError,
         1000,
         {BB, ACK},
         3005,
         CloseReason::crLineError,
         1},
        {"port failure during a body read: closes at once",
         {late_body},
         Interrupt::inPortFailure,
         1000,
         {BB},
         1000,
         CloseReason::crPortFailure,
         0},
    };
    for (const ReceiveInterruption& c : cases) {
        SCOPED_TRACE(c.what);
        stored.clear();
        ReceiveRun run(MakeSession(),
                       {*MakeCoordinateRecord(kLineA1), *MakeCoordinateRecord(kLineB7)}, c.faults);
        auto& [session, instrument, link] = run;
        if (c.event == Interrupt::inCancel)
            link.PressCancelAt(LinkTime{c.at});
        else if (c.event == Interrupt::inLineError)
            link.ReportLineErrorAt(LinkTime{c.at});
        else
            link.ReportPortFailureAt(LinkTime{c.at});
        ASSERT_TRUE(link.RunToClose());
        EXPECT_EQ(SentBy(link.Line(), C), c.sent);
        EXPECT_EQ(link.ClosedAt(), LinkTime{c.closed_at});
        EXPECT_EQ(link.Closing()->reason, c.reason);
        EXPECT_EQ(link.Closing()->hold,
                  c.reason == CloseReason::crCancelled ? LinkTime{0} : LinkTime{2000});
        EXPECT_EQ(session.Fields().StatusText,
                  c.reason == CloseReason::crCancelled ? kStatusTransferring : kStatusLineError);
        EXPECT_EQ(stored.size(), c.stored);
        // Later bytes reach a closed session and change nothing.
        link.RunUntil(LinkTime{c.closed_at + 100});
        EXPECT_EQ(SentBy(link.Line(), C), c.sent);
        EXPECT_TRUE(session.TakeActions().empty());
    }
}

TEST_F(ReceiveExchange, ACancelHeldByABodyReadShowsInTheFieldsMeanwhile) {
    ReceiveRun run(MakeSession(), {*MakeCoordinateRecord(kLineA1)},
                   {{FaultKind::fkLateBody, 0, 1, 0, LinkTime{3000}}});
    auto& [session, instrument, link] = run;
    link.PressCancelAt(LinkTime{1000});
    link.RunUntil(LinkTime{1000});
    EXPECT_FALSE(session.Closed());
    EXPECT_TRUE(session.Fields().CancelRequested);
    EXPECT_FALSE(session.Fields().CloseAllowed);
    EXPECT_EQ(std::string(CloseReasonName(CloseReason::crCancelled)), "cancelled");
}

// ---- The session fed directly, byte by byte ----

class ReceiveByHand : public ReceiveExchange {
protected:
    void Feed(ReceiveSession& session, Bytes bytes, long long at) {
        session.ReceiveBytes(bytes, LinkTime{at});
    }
    Bytes Written(ReceiveSession& session) {
        Bytes written;
        for (const LinkAction& action : session.TakeActions())
            if (action.kind == ActionKind::akWrite)
                written.insert(written.end(), action.bytes.begin(), action.bytes.end());
        return written;
    }
};

TEST_F(ReceiveByHand, ABodyFedOneByteAtATimeWithGapsUnder200MsIsStored) {
    ReceiveSession session = MakeSession();
    session.Start(LinkTime{0});
    Feed(session, {AA}, 10);
    EXPECT_EQ(Written(session), Bytes{BB});
    Bytes record = Join({kFrameA1, {kFrameA1Sum}});
    long long at = 10;
    for (std::uint8_t byte : record) {
        at += 199;
        EXPECT_EQ(session.NextDeadline(), LinkTime{at == 209 ? 10 + 23300 : at - 199 + 201});
        session.HandleDeadline(LinkTime{at - 1});
        Feed(session, {byte}, at);
    }
    EXPECT_EQ(Written(session), Bytes{ACK});
    EXPECT_EQ(stored, (std::vector<std::string>{kLineA1Decoded}));
    EXPECT_EQ(session.NextDeadline(), std::nullopt);
}

TEST_F(ReceiveByHand, ABodyByteIsInTimeUntilMoreThan200MsHavePassedSinceTheLast) {
    struct Case {
        long long gap; // from the fifth body byte to the rest
        Bytes written;
        std::size_t stored;
    } cases[] = {
        {200, {ACK}, 1}, // exactly 200 ms is no longer gap than allowed
        {201, {FF}, 0},  // the read ended at 221 with LINK_NAK
    };
    Bytes record = Join({kFrameA1, {kFrameA1Sum}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        stored.clear();
        ReceiveSession session = MakeSession();
        session.Start(LinkTime{0});
        Feed(session, {AA}, 10);
        Feed(session, Bytes(record.begin(), record.begin() + 5), 20);
        Written(session);
        EXPECT_EQ(session.NextDeadline(), LinkTime{221});
        Feed(session, Bytes(record.begin() + 5, record.end()), 20 + c.gap);
        EXPECT_EQ(Written(session), c.written);
        EXPECT_EQ(stored.size(), c.stored);
        EXPECT_EQ(session.Fields().State, LinkState::lsAwaitHeader);
        // Too late, the rest arrived as a burst in the header state.
        EXPECT_EQ(session.Fields().RxCount, c.stored ? 1 : static_cast<int>(record.size() - 5));
    }
}

TEST_F(ReceiveByHand, TheZeroOverTheChecksumIsPartOfTheBodyHandedOn) {
    ReceiveSession session = MakeSession();
    session.Start(LinkTime{0});
    Feed(session, {AA}, 10);
    Feed(session, Join({kFrameA1, {kFrameA1Sum}}), 20);
    EXPECT_EQ(unit.RecordBuffer[32], 0x00);
    EXPECT_EQ(Bytes(unit.RecordBuffer.begin(), unit.RecordBuffer.begin() + 32), kFrameA1);
}

TEST_F(ReceiveByHand, BytesAfterACompletedBodyStayQueuedAndAreHandledAsTheNextEvent) {
    ReceiveSession session = MakeSession();
    session.Start(LinkTime{0});
    Feed(session, {AA}, 10);
    Written(session);
    // The body, its checksum and the next header in one arrival.
    Feed(session, Join({kFrameA1, {kFrameA1Sum, AA}}), 20);
    EXPECT_EQ(Written(session), (Bytes{ACK, BB}));
    EXPECT_EQ(session.Fields().State, LinkState::lsReadBody);
    EXPECT_EQ(session.Fields().RxCount, 1);
}

TEST_F(ReceiveByHand, BytesBeforeStartArePurgedByIt) {
    ReceiveSession session = MakeSession();
    Feed(session, {AA}, 0);
    EXPECT_TRUE(Written(session).empty());
    session.Start(LinkTime{1});
    EXPECT_EQ(session.Fields().State, LinkState::lsAwaitHeader);
    Feed(session, {EE}, 2);
    EXPECT_EQ(session.Closing()->reason, CloseReason::crEndByte);
}

} // namespace
