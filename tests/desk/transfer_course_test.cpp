// The transfer window's course on the virtual clock: the session made for the direction, the
// status and waits each way of ending brings, the flag handed back, and which cancels and close
// requests reach the session.
#include "desk/transfer_course.h"

#include "link/instrument_simulator.h"
#include "link/line_chunks.h"
#include "support/simulated_link.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace instrument_link;
using namespace desk;
using namespace link_test;
using desk::TransferDirection;
using pointbook::MakePointLine;

namespace {

std::vector<CourseActionKind> Kinds(const std::vector<CourseAction>& actions) {
    std::vector<CourseActionKind> kinds;
    for (const CourseAction& action : actions)
        kinds.push_back(action.kind);
    return kinds;
}

class TransferCourseTest : public ::testing::Test {
protected:
    TransferRequest Receive(bool coordinate_view) {
        TransferRequest request;
        request.coordinate_view = coordinate_view;
        request.sink.AppendLines = [this](int, const std::vector<std::string>& lines) {
            stored.insert(stored.end(), lines.begin(), lines.end());
        };
        return request;
    }
    TransferRequest Send(std::vector<std::string> lines) {
        TransferRequest request;
        request.direction = TransferDirection::tdSend;
        request.coordinate_view = false;
        request.lines = std::move(lines);
        request.decode_content = [](std::string_view content) {
            return "<" + std::string(content) + ">";
        };
        return request;
    }
    // Shows the window and opens the port; the course asks for its session to run.
    void Open(TransferCourse& course) {
        ASSERT_TRUE(course.Show(LinkTime{0}));
        EXPECT_FALSE(course.Show(LinkTime{0}));
        course.PortOpened(LinkTime{0});
        EXPECT_EQ(Kinds(course.TakeActions()),
                  std::vector<CourseActionKind>{CourseActionKind::caRunSession});
        ASSERT_NE(course.Session(), nullptr);
        EXPECT_EQ(course.State(), TransferWindowState::twRunning);
    }
    // Moves the course's clock through its waits until it closes the window; answers the times
    // of its deadlines and the flag it handed back.
    struct Closed {
        std::vector<LinkTime> deadlines;
        bool coordinate_flag = false;
    };
    Closed RunWaits(TransferCourse& course) {
        Closed closed;
        while (std::optional<LinkTime> deadline = course.NextDeadline()) {
            closed.deadlines.push_back(*deadline);
            course.HandleDeadline(*deadline - LinkTime{1});
            EXPECT_EQ(course.NextDeadline(), deadline) << "too early";
            course.HandleDeadline(*deadline);
        }
        const std::vector<CourseAction> actions = course.TakeActions();
        EXPECT_EQ(Kinds(actions), std::vector<CourseActionKind>{CourseActionKind::caCloseWindow});
        if (!actions.empty())
            closed.coordinate_flag = actions.back().coordinate_flag;
        EXPECT_EQ(course.State(), TransferWindowState::twClosed);
        return closed;
    }

    TransferRun run;
    std::vector<std::string> stored;
};

TEST_F(TransferCourseTest, AReceiveShowsItsEndForTheCloseWaitAndHandsTheFlagBack) {
    TransferCourse course(run, Receive(false));
    EXPECT_EQ(course.StatusText(), "正在与全站仪转输数据，请稍候...");
    EXPECT_FALSE(course.CoordinateFlag());
    Open(course);
    auto instrument = InstrumentSimulator::Serving(
        {*MakeCoordinateRecord(kLineA1), *MakeCoordinateRecord(kLineA1)});
    SimulatedLink link(*course.Session(), instrument);
    ASSERT_TRUE(link.RunToClose());
    course.SessionClosed(link.Now());
    EXPECT_EQ(course.Closing()->reason, CloseReason::crEndByte);
    EXPECT_EQ(course.State(), TransferWindowState::twClosing);
    EXPECT_EQ(course.StatusText(), "数据转输终止!");
    EXPECT_EQ(course.RecordCount(), 2);
    EXPECT_EQ(stored.size(), 2u);
    const Closed closed = RunWaits(course);
    EXPECT_EQ(closed.deadlines, std::vector<LinkTime>{link.Now() + LinkTime{2000}});
    EXPECT_TRUE(closed.coordinate_flag);
}

TEST_F(TransferCourseTest, EachWayOfEndingHasItsStatusAndWaits) {
    struct Case {
        const char* name;
        std::function<void(SimulatedLink&)> end; // what ends the session, at 1000 ms
        std::string status;
        std::vector<LinkTime> deadlines; // counted from the end
    } cases[] = {
        {"cancel",
         [](SimulatedLink& link) { link.PressCancelAt(LinkTime{1000}); },
         "正在与全站仪转输数据，请稍候...",
         {LinkTime{2000}}},
        {"line error",
         [](SimulatedLink& link) { link.ReportLineErrorAt(LinkTime{1000}); },
         "通讯错误!请重新连接！",
         {LinkTime{2000}, LinkTime{4000}}},
        {"device gone",
         [](SimulatedLink& link) { link.ReportPortFailureAt(LinkTime{1000}); },
         "通讯错误!请重新连接！",
         {LinkTime{2000}, LinkTime{4000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferCourse course(run, Receive(true));
        Open(course);
        auto instrument = InstrumentSimulator::Serving({*MakeCoordinateRecord(kLineA1)});
        Fault silence; // before the first header
        silence.kind = FaultKind::fkSilence;
        silence.delay = LinkTime{30000};
        instrument.AddFault(silence);
        SimulatedLink link(*course.Session(), instrument);
        c.end(link);
        ASSERT_TRUE(link.RunToClose(LinkTime{1000}));
        course.SessionClosed(LinkTime{1000});
        EXPECT_EQ(course.StatusText(), c.status);
        std::vector<LinkTime> deadlines;
        for (LinkTime deadline : RunWaits(course).deadlines)
            deadlines.push_back(deadline - LinkTime{1000});
        EXPECT_EQ(deadlines, c.deadlines);
    }
}

TEST_F(TransferCourseTest, ACompletedSendHoldsItsStatusAndHandsBackTheViewItWasGiven) {
    TransferCourse course(run, Send({kLineA1}));
    EXPECT_EQ(course.LinesToSend(), 1);
    Open(course);
    auto instrument = InstrumentSimulator::Accepting({});
    SimulatedLink link(*course.Session(), instrument);
    ASSERT_TRUE(link.RunToClose());
    course.SessionClosed(link.Now());
    EXPECT_EQ(course.State(), TransferWindowState::twHolding);
    EXPECT_EQ(course.StatusText(), "数据传输结束!");
    EXPECT_EQ(course.RecordCount(), 1);
    const Closed closed = RunWaits(course);
    EXPECT_EQ(closed.deadlines,
              (std::vector<LinkTime>{link.Now() + LinkTime{2000}, link.Now() + LinkTime{4000}}));
    EXPECT_FALSE(closed.coordinate_flag);
    ASSERT_EQ(instrument.Accepted().size(), 1u);
}

TEST_F(TransferCourseTest, ARefusedPointIsNamedInTheStatusAsTheWindowDecodesIt) {
    TransferCourse course(run, Send({MakePointLine("P9", "", "99999999", "1", "1")}));
    Open(course);
    auto instrument = InstrumentSimulator::Accepting({});
    SimulatedLink link(*course.Session(), instrument);
    ASSERT_TRUE(link.RunToClose());
    course.SessionClosed(link.Now());
    EXPECT_EQ(course.Closing()->reason, CloseReason::crPointNotSendable);
    EXPECT_EQ(course.StatusText(), "点号 <P9> 坐标超出范围，无法发送！");
    EXPECT_EQ(RunWaits(course).deadlines.size(), 2u);
}

TEST_F(TransferCourseTest, APortThatCannotBeOpenedClosesAfterTheWaitWithoutASession) {
    TransferCourse course(run, Receive(false));
    course.PortOpened(LinkTime{0}); // not shown yet: nothing
    EXPECT_EQ(course.Session(), nullptr);
    ASSERT_TRUE(course.Show(LinkTime{10}));
    course.PortFailed(LinkTime{500});
    EXPECT_EQ(course.State(), TransferWindowState::twClosing);
    EXPECT_EQ(course.Session(), nullptr);
    const Closed closed = RunWaits(course);
    EXPECT_EQ(closed.deadlines, std::vector<LinkTime>{LinkTime{2500}});
    EXPECT_FALSE(closed.coordinate_flag);
}

TEST_F(TransferCourseTest, CancelAndCloseRequestsReachOnlyARunningSessionThatAllowsThem) {
    TransferCourse course(run, Receive(true));
    ASSERT_TRUE(course.Show(LinkTime{0}));
    course.PressCancel(LinkTime{0});
    course.RequestClose(LinkTime{0});
    EXPECT_TRUE(course.TakeActions().empty()) << "no session yet";
    EXPECT_FALSE(course.CloseAllowed());
    course.PortOpened(LinkTime{0});
    course.TakeActions();

    TransferSession& session = *course.Session();
    session.Start(LinkTime{0});
    EXPECT_TRUE(course.CloseAllowed());
    const Bytes header{0xAA};
    session.ReceiveBytes(header, LinkTime{10}); // a body read begins
    EXPECT_FALSE(course.CloseAllowed());
    course.RequestClose(LinkTime{20});
    EXPECT_TRUE(course.TakeActions().empty()) << "refused during the body read";
    EXPECT_FALSE(course.CancelSent());
    course.PressCancel(LinkTime{30});
    EXPECT_EQ(Kinds(course.TakeActions()),
              std::vector<CourseActionKind>{CourseActionKind::caPressCancel});
    EXPECT_TRUE(course.CancelSent());

    session.ReportLineError(LinkTime{40});
    session.HandleDeadline(LinkTime{40000}); // the read times out; the held error closes it
    ASSERT_TRUE(session.Closed());
    course.SessionClosed(LinkTime{40000});
    EXPECT_EQ(course.State(), TransferWindowState::twHolding);
    course.PressCancel(LinkTime{40001});
    course.RequestClose(LinkTime{40001});
    EXPECT_TRUE(course.TakeActions().empty()) << "nothing reaches a closed session";
    EXPECT_FALSE(course.CloseAllowed());
}

// ---- A transfer of the point book ----

TEST(TransferOfTheBook, AReceiveThatStoresARecordMarksTheJobModifiedAndOneThatStoresNoneDoesNot) {
    Fault silence; // before the second header: a cancel at 5 s breaks the transfer off
    silence.kind = FaultKind::fkSilence;
    silence.record = 1;
    silence.delay = LinkTime{30000};
    struct Case {
        const char* name;
        std::vector<ServedRecord> served;
        bool cancel_at_5s;
        bool modified_before;
        std::size_t lines;
        bool modified_after;
    } cases[] = {
        {"completed", {*MakeCoordinateRecord(kLineA1)}, false, false, 1, true},
        {"cancelled",
         {*MakeCoordinateRecord(kLineA1), *MakeCoordinateRecord(kLineA1)},
         true,
         false,
         1,
         true},
        {"nothing sent", {}, false, false, 0, false},
        {"nothing sent, modified before", {}, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir folder;
        testing_support::ScriptedPrompts prompts;
        desk::PointBook book(prompts.Make(), folder.path());
        book.table.SetModified(c.modified_before);
        TransferRun run;
        TransferRequest request = RequestFor(book);
        EXPECT_EQ(request.direction, TransferDirection::tdReceive);
        TransferCourse course(run, std::move(request));
        course.Show(LinkTime{0});
        course.PortOpened(LinkTime{0});
        auto instrument = InstrumentSimulator::Serving(c.served);
        instrument.AddFault(silence);
        SimulatedLink link(*course.Session(), instrument);
        if (c.cancel_at_5s)
            link.PressCancelAt(LinkTime{5000});
        ASSERT_TRUE(link.RunToClose());
        EXPECT_EQ(book.table.Lines().size(), c.lines);
        EXPECT_EQ(book.table.Modified(), c.modified_after);
    }
}

TEST(TransferOfTheBook, ASendTakesTheBookLinesAndLeavesTheFlag) {
    testing_support::TempDir folder;
    testing_support::ScriptedPrompts prompts;
    desk::PointBook book(prompts.Make(), folder.path());
    book.table.SetLines({kLineA1});
    book.job.transfer_direction = TransferDirection::tdSend;
    book.job.coordinate_view = false;
    const TransferRequest request = RequestFor(book);
    EXPECT_EQ(request.direction, TransferDirection::tdSend);
    EXPECT_EQ(request.lines, std::vector<std::string>{kLineA1});
    EXPECT_FALSE(request.coordinate_view);
    EXPECT_FALSE(book.table.Modified());
}

} // namespace
