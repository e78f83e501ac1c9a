// Receive and send over a real pseudo-terminal: the serial driver on the main thread, the
// instrument simulator on a thread of its own with its own event loop, as two programs would
// be. Records per second unpaced and with the instrument's bytes paced at 19200 baud (against
// the line's ceiling), and the latency of every turn the computer takes: from the instrument's
// last byte written to the computer's answer read (the simulator's timestamps), and inside the
// driver from the byte read to the answer written (the driver's trace).
#include "link/instrument_simulator.h"
#include "link/receive_session.h"
#include "link/send_session.h"
#include "link/serial/instrument_runner.h"
#include "link/serial/pseudo_terminal.h"
#include "link/serial/serial_driver.h"
#include "pointbook/point_line.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

using namespace instrument_link;
using Clock = std::chrono::steady_clock;

// A type 0 record is 36 bytes on the line (header, LINK_READY, 32 body bytes, checksum,
// LINK_ACK) of 10 bits each: 19200 / 360 records per second at most.
constexpr double kCeilingAt19200 = 19200.0 / 360.0;

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "link_transfer_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

std::vector<std::string> PointLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(pointbook::MakePointLine(
            "P" + std::to_string(i), "C" + std::to_string(i % 7),
            std::to_string(4321000 + i) + ".123", std::to_string(512000 + i) + ".456", "12.5"));
    return lines;
}

struct TimedEvent {
    Clock::time_point time;
    TraceKind kind;
};

// Times from one side's trace: each reception after a sending answers that sending. The
// latency of a turn is the time from the last sending before a reception to that reception
// (instrument's view), or from a reception to the next sending (driver's view).
std::vector<double> TurnsAfter(const std::vector<TimedEvent>& events, TraceKind first,
                               TraceKind answer) {
    std::vector<double> turns;
    bool waiting = false;
    Clock::time_point since;
    for (const TimedEvent& event : events) {
        if (event.kind == first) {
            waiting = true;
            since = event.time;
        } else if (event.kind == answer && waiting) {
            turns.push_back(std::chrono::duration<double, std::micro>(event.time - since).count());
            waiting = false;
        }
    }
    return turns;
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

struct Latencies {
    std::vector<double> instrument_view; // µs, the simulator's timestamps
    std::vector<double> driver_view;     // µs, the driver's trace
};

// One transfer: the simulator on its own thread, the session on this one. Answers the seconds
// from the instrument's first byte to the session's close.
template <class Session>
double RunTransfer(Session& session, InstrumentSimulator& simulator, Latencies& latencies) {
    PseudoTerminal terminal;
    if (terminal.Open())
        return 0;
    std::vector<TimedEvent> driver_events;
    SerialDriver driver;
    driver.SetTrace([&](const TraceEvent& event) {
        if (event.kind == TraceKind::tkReceived || event.kind == TraceKind::tkSent)
            driver_events.push_back({Clock::now(), event.kind});
    });
    PortSettings settings;
    settings.Port = terminal.SlavePath();
    settings.Baud = BaudRate::br19200;
    if (driver.Open(settings))
        return 0;
    bool closed = false;
    Clock::time_point closed_at;
    QEventLoop loop;
    QObject::connect(&driver, &SerialDriver::SessionClosed, [&](const LinkClose&) {
        closed = true;
        closed_at = Clock::now();
        loop.quit();
    });
    driver.Run(session);

    std::mutex mutex;
    std::vector<TimedEvent> instrument_events;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        InstrumentRunner runner(simulator);
        runner.SetTrace([&](const TraceEvent& event) {
            if (event.kind != TraceKind::tkReceived && event.kind != TraceKind::tkSent)
                return;
            std::lock_guard lock(mutex);
            instrument_events.push_back({Clock::now(), event.kind});
        });
        QEventLoop instrument_loop;
        QObject::connect(&runner, &InstrumentRunner::ExchangeEnded, &instrument_loop,
                         &QEventLoop::quit);
        QObject::connect(&runner, &InstrumentRunner::LineFailed, &instrument_loop,
                         &QEventLoop::quit);
        runner.RunOn(terminal);
        instrument_loop.exec();
    }));
    thread->start();
    if (!closed)
        loop.exec();
    thread->wait();

    std::lock_guard lock(mutex);
    auto first_sent = std::find_if(instrument_events.begin(), instrument_events.end(),
                                   [](const TimedEvent& e) { return e.kind == TraceKind::tkSent; });
    if (first_sent == instrument_events.end())
        return 0;
    std::vector<double> instrument_turns =
        TurnsAfter(instrument_events, TraceKind::tkSent, TraceKind::tkReceived);
    std::vector<double> driver_turns =
        TurnsAfter(driver_events, TraceKind::tkReceived, TraceKind::tkSent);
    latencies.instrument_view.insert(latencies.instrument_view.end(), instrument_turns.begin(),
                                     instrument_turns.end());
    latencies.driver_view.insert(latencies.driver_view.end(), driver_turns.begin(),
                                 driver_turns.end());
    return std::chrono::duration<double>(closed_at - first_sent->time).count();
}

// `ceiling`: the line's ceiling in records per second, 0 when there is none to compare with.
void ReportCounters(benchmark::State& state, double records, double seconds, double ceiling,
                    const Latencies& latencies) {
    const double rate = seconds > 0 ? records / seconds : 0;
    state.counters["records_per_s"] = rate;
    if (ceiling > 0)
        state.counters["of_ceiling"] = rate / ceiling;
    state.counters["turns"] = static_cast<double>(latencies.instrument_view.size());
    state.counters["turn_p50_us"] = Quantile(latencies.instrument_view, 0.5);
    state.counters["turn_p99_us"] = Quantile(latencies.instrument_view, 0.99);
    state.counters["turn_max_us"] = Quantile(latencies.instrument_view, 1.0);
    state.counters["in_driver_p50_us"] = Quantile(latencies.driver_view, 0.5);
    state.counters["in_driver_max_us"] = Quantile(latencies.driver_view, 1.0);
}

SimulatorOptions Options(int baud) {
    SimulatorOptions options;
    options.answer_delay = LinkTime{0};
    options.baud = baud;
    return options;
}

struct TransferRun {
    double seconds = 0;
    int records = 0; // RecordCount at the close
};

// Each iteration calls `transfer`, which runs one session against a simulator made anew and
// answers how it went; a transfer short of `count` records ends the benchmark with `shortfall`.
template <class Transfer>
void MeasureTransfers(benchmark::State& state, int count, double ceiling, const char* shortfall,
                      Transfer transfer) {
    Latencies latencies;
    double seconds = 0;
    for (auto _ : state) {
        const TransferRun run = transfer(latencies);
        if (run.records != count) {
            state.SkipWithError(shortfall);
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
    }
    ReportCounters(state, static_cast<double>(count) * static_cast<double>(state.iterations()),
                   seconds, ceiling, latencies);
}

void BM_ReceiveOverPseudoTerminal(benchmark::State& state) {
    EnsureApplication();
    const int baud = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    std::vector<ServedRecord> records;
    for (const std::string& line : PointLines(count))
        records.push_back(*MakeCoordinateRecord(line));
    MeasureTransfers(state, count, baud == 19200 ? kCeilingAt19200 : 0, "not every record arrived",
                     [&](Latencies& latencies) {
                         TransferUnit unit;
                         measure::RawUnits units;
                         ReceiveSession session(unit, units, RecordSink{}, true);
                         InstrumentSimulator simulator =
                             InstrumentSimulator::Serving(records, Options(baud));
                         const double seconds = RunTransfer(session, simulator, latencies);
                         return TransferRun{seconds, session.Fields().RecordCount};
                     });
}

// Only the instrument's bytes are paced: a pseudo-terminal passes the computer's at once, so a
// paced send has no line ceiling to compare with.
void BM_SendOverPseudoTerminal(benchmark::State& state) {
    EnsureApplication();
    const int baud = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::vector<std::string> lines = PointLines(count);
    MeasureTransfers(state, count, 0, "not every record was accepted", [&](Latencies& latencies) {
        TransferUnit unit;
        SendSession session(unit, lines, true);
        InstrumentSimulator simulator =
            InstrumentSimulator::Accepting({FrameAnswer::faCoordinate}, Options(baud));
        const double seconds = RunTransfer(session, simulator, latencies);
        return TransferRun{seconds, session.Fields().RecordCount};
    });
}

// Arguments: the instrument's pace (0: unpaced) and the records per transfer.
void TransferArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"baud", "records"})
        ->Args({0, 3000})
        ->Args({19200, 150})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReceiveOverPseudoTerminal)->Apply(TransferArguments);
BENCHMARK(BM_SendOverPseudoTerminal)->Apply(TransferArguments);

} // namespace
