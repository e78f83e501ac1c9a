// The instrument simulator on a pseudo-terminal or a serial port.
#include "link/serial/instrument_runner.h"

#include "link/serial/port_configuration.h"

namespace instrument_link {
namespace {

// Bytes written to a pseudo-terminal reach the other side's queue a moment later, and closing
// the master discards what is still queued: the runner reports the end only once the queue has
// stayed empty this long after the last write, and gives up waiting after the limit.
constexpr LinkTime kDrainSettle{20};
constexpr LinkTime kDrainLimit{2000};
constexpr int kDrainPollMilliseconds = 5;

} // namespace

InstrumentRunner::InstrumentRunner(InstrumentSimulator& simulator, QObject* parent)
    : QObject(parent), simulator_(simulator) {
    MakeDeadlineTimer(deadline_timer_);
    drain_timer_.setInterval(kDrainPollMilliseconds);
    connect(&deadline_timer_, &QTimer::timeout, this, &InstrumentRunner::HandleDeadline);
    connect(&drain_timer_, &QTimer::timeout, this, &InstrumentRunner::CheckDrained);
}

InstrumentRunner::~InstrumentRunner() = default;

void InstrumentRunner::RunOn(PseudoTerminal& terminal) {
    terminal_ = &terminal;
    read_notifier_ =
        std::make_unique<QSocketNotifier>(terminal.MasterHandle(), QSocketNotifier::Read);
    write_notifier_ =
        std::make_unique<QSocketNotifier>(terminal.MasterHandle(), QSocketNotifier::Write);
    write_notifier_->setEnabled(false);
    connect(read_notifier_.get(), &QSocketNotifier::activated, this,
            &InstrumentRunner::HandleTerminalReadable);
    connect(write_notifier_.get(), &QSocketNotifier::activated, this,
            &InstrumentRunner::SendPending);
    Begin();
}

void InstrumentRunner::RunOn(SerialPort& port) {
    port_ = &port;
    connect(&port, &SerialPort::ReadyRead, this, &InstrumentRunner::HandlePortReadable);
    connect(&port, &SerialPort::ErrorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A write the device cannot take now also comes as ResourceError; it leaves later.
        if (error == QSerialPort::ResourceError && port_->StillThere())
            return;
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
            error == QSerialPort::WriteError)
            Fail(port_->ErrorString());
    });
    Begin();
}

void InstrumentRunner::Begin() {
    running_ = true;
    draining_ = false;
    simulator_.Start(clock_.Now());
    AfterStep();
}

void InstrumentRunner::Stop() {
    running_ = false;
    deadline_timer_.stop();
    drain_timer_.stop();
    if (read_notifier_)
        read_notifier_->setEnabled(false);
    if (write_notifier_)
        write_notifier_->setEnabled(false);
}

void InstrumentRunner::HandleTerminalReadable() {
    std::vector<std::uint8_t> bytes;
    if (common::Status error = terminal_->ReadAvailable(bytes)) {
        Fail(error->Message());
        return;
    }
    HandleArrival(bytes);
}

void InstrumentRunner::HandlePortReadable() {
    const QByteArray data = port_->ReadAll();
    HandleArrival({reinterpret_cast<const std::uint8_t*>(data.data()),
                   static_cast<std::size_t>(data.size())});
}

void InstrumentRunner::HandleArrival(std::span<const std::uint8_t> bytes) {
    if (!running_ || bytes.empty())
        return;
    tracer_.Bytes(TraceKind::tkReceived, bytes);
    simulator_.ReceiveBytes(bytes, clock_.Now());
    AfterStep();
}

void InstrumentRunner::HandleDeadline() {
    if (!running_)
        return;
    simulator_.HandleDeadline(clock_.Now());
    AfterStep();
}

void InstrumentRunner::AfterStep() {
    if (!running_)
        return;
    const std::vector<std::uint8_t> due = simulator_.TakeDueBytes(clock_.Now());
    if (!due.empty())
        Send(due);
    if (!running_)
        return;
    if (traced_state_ != simulator_.State()) {
        traced_state_ = simulator_.State();
        tracer_.Text(TraceKind::tkState, InstrumentStateName(simulator_.State()));
    }
    if (simulator_.Ended()) {
        deadline_timer_.stop();
        if (!draining_) {
            draining_ = true;
            drain_limit_ = clock_.Now() + kDrainLimit;
            drain_timer_.start();
        }
        return;
    }
    ArmTimerAt(deadline_timer_, clock_, simulator_.NextDeadline());
}

void InstrumentRunner::Send(std::span<const std::uint8_t> bytes) {
    last_write_ = clock_.Now();
    if (port_) {
        port_->Write(bytes);
        tracer_.Bytes(TraceKind::tkSent, bytes);
        return;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    SendPending();
}

void InstrumentRunner::SendPending() {
    if (!running_ || pending_.empty()) {
        if (write_notifier_)
            write_notifier_->setEnabled(false);
        return;
    }
    common::Status error;
    const std::size_t written = terminal_->WriteSome(pending_, error);
    if (error) {
        Fail(error->Message());
        return;
    }
    if (written > 0) {
        tracer_.Bytes(TraceKind::tkSent, std::span(pending_).first(written));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
        last_write_ = clock_.Now();
    }
    write_notifier_->setEnabled(!pending_.empty());
}

void InstrumentRunner::CheckDrained() {
    if (!running_)
        return;
    const LinkTime now = clock_.Now();
    bool drained = false;
    if (port_) {
        drained = port_->BytesToWrite() == 0 && port_->WaitForOutputSent(WriteTimeout(0));
    } else {
        drained = pending_.empty() && terminal_->UnreadBySlave() == 0 &&
                  now - last_write_ >= kDrainSettle;
    }
    if (!drained && now < drain_limit_)
        return;
    if (!drained)
        tracer_.Text(TraceKind::tkNote, "the last bytes were not taken by the other side");
    Stop();
    emit ExchangeEnded();
}

void InstrumentRunner::Fail(const std::string& reason) {
    if (!running_)
        return;
    tracer_.Text(TraceKind::tkNote, "line failed: " + reason);
    Stop();
    emit LineFailed(QString::fromStdString(reason));
}

} // namespace instrument_link
