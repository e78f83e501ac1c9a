// Plays the instrument: runs an InstrumentSimulator on a line on the caller's event loop, the
// master side of a pseudo-terminal or an open serial port. What arrives is fed to the simulator
// with the time, its bytes are written when they fall due (paced when it paces them), and one
// single-shot timer is armed at its next deadline.
#pragma once

#include "link/instrument_simulator.h"
#include "link/serial/link_clock.h"
#include "link/serial/link_trace.h"
#include "link/serial/pseudo_terminal.h"
#include "link/serial/serial_port.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace instrument_link {

class InstrumentRunner : public QObject {
    Q_OBJECT

public:
    // The simulator is the caller's and outlives the runner.
    explicit InstrumentRunner(InstrumentSimulator& simulator, QObject* parent = nullptr);
    ~InstrumentRunner() override;

    void SetTrace(TraceHook hook) { tracer_.SetHook(std::move(hook)); }

    // Starts the simulator now and plays on the master side of `terminal`, which the caller
    // keeps open for the whole run.
    void RunOn(PseudoTerminal& terminal);
    // Starts the simulator now and plays on `port`, open for reading and writing.
    void RunOn(SerialPort& port);
    // Stops feeding and writing; nothing more goes out.
    void Stop();
    bool Running() const { return running_; }

signals:
    // The simulator is done and its last byte has been taken by the other side (read from the
    // pseudo-terminal, or sent by the port); the runner has stopped.
    void ExchangeEnded();
    // The line failed (a read or write error, the device gone); the runner has stopped.
    void LineFailed(const QString& reason);

private:
    void Begin();
    void HandleTerminalReadable();
    void HandlePortReadable();
    void HandleArrival(std::span<const std::uint8_t> bytes);
    void HandleDeadline();
    void AfterStep();
    void Send(std::span<const std::uint8_t> bytes);
    void SendPending();
    void CheckDrained();
    void Fail(const std::string& reason);

    InstrumentSimulator& simulator_;
    LinkClock clock_;
    LinkTracer tracer_{clock_};
    QTimer deadline_timer_;
    QTimer drain_timer_;
    PseudoTerminal* terminal_ = nullptr;
    SerialPort* port_ = nullptr;
    std::unique_ptr<QSocketNotifier> read_notifier_;
    std::unique_ptr<QSocketNotifier> write_notifier_;
    std::vector<std::uint8_t> pending_; // bytes the pseudo-terminal could not take yet
    bool running_ = false;
    bool draining_ = false;
    LinkTime last_write_{0};
    LinkTime drain_limit_{0};
    std::optional<InstrumentState> traced_state_;
};

} // namespace instrument_link
