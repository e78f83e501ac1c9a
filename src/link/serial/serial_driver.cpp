// The serial driver: port events and the deadline timer in, session actions out.
#include "link/serial/serial_driver.h"

#include "link/serial/port_configuration.h"
#include "link/serial/serial_device_name.h"

#include <utility>

namespace instrument_link {
namespace {

const char* PortErrorName(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ReadError:
        return "read error";
    case QSerialPort::WriteError:
        return "write error";
    case QSerialPort::ResourceError:
        return "device gone";
    case QSerialPort::TimeoutError:
        return "timeout";
    case QSerialPort::UnsupportedOperationError:
        return "unsupported operation";
    default:
        return "port error";
    }
}

} // namespace

SerialDriver::SerialDriver(QObject* parent) : QObject(parent) {
    MakeDeadlineTimer(deadline_timer_);
    write_timer_.setSingleShot(true);
    connect(&port_, &SerialPort::ReadyRead, this, &SerialDriver::HandleReadyRead);
    connect(&port_, &SerialPort::ErrorOccurred, this, &SerialDriver::HandlePortError);
    connect(&port_, &SerialPort::BytesWritten, this, &SerialDriver::HandleBytesWritten);
    connect(&write_timer_, &QTimer::timeout, this, &SerialDriver::HandleWriteTimeout);
    connect(&deadline_timer_, &QTimer::timeout, this, [this] {
        Drive([](TransferSession& session, LinkTime now) { session.HandleDeadline(now); });
    });
}

SerialDriver::~SerialDriver() {
    Close();
}

common::Status SerialDriver::Open(const PortSettings& settings) {
    Close();
    std::vector<std::string> notes;
    port_gone_ = false;
    common::Status error = OpenConfiguredPort(port_, settings, notes);
    for (std::string& note : notes)
        tracer_.Text(TraceKind::tkNote, std::move(note));
    if (error) {
        tracer_.Text(TraceKind::tkNote,
                     "cannot open " + error->file.string() + ": " + error->reason);
        return error;
    }
    tracer_.Text(TraceKind::tkNote, "opened " + SerialDeviceName(settings.Port) + " at " +
                                        std::to_string(port_.BaudRate()) + " baud");
    return std::nullopt;
}

void SerialDriver::Run(TransferSession& session) {
    StopSession();
    session_ = &session;
    closing_.reset();
    held_event_ = PortEvent::peNone;
    traced_state_.reset();
    traced_records_ = 0;
    traced_status_.clear();
    const bool port_usable = port_.IsOpen() && !port_gone_;
    Drive([](TransferSession& running, LinkTime now) { running.Start(now); });
    if (!port_usable)
        HandlePortEvent(PortEvent::pePortFailure);
}

void SerialDriver::PressCancel() {
    tracer_.Text(TraceKind::tkNote, "cancel");
    Drive([](TransferSession& session, LinkTime now) { session.PressCancel(now); });
}

void SerialDriver::Close() {
    StopSession();
    DrainAndClosePort();
}

void SerialDriver::StopSession() {
    NoteRepeats();
    deadline_timer_.stop();
    write_timer_.stop();
    session_ = nullptr;
}

template <class Step> void SerialDriver::Drive(Step step) {
    if (!Running())
        return;
    const LinkTime now = clock_.Now();
    step(*session_, now);
    CarryOutActions(session_->TakeActions());
    TraceFieldChanges();
    if (closing_) {
        FinishSession(*closing_);
        return;
    }
    if (held_event_ != PortEvent::peNone) {
        HandlePortEvent(std::exchange(held_event_, PortEvent::peNone));
        return;
    }
    ArmTimerAt(deadline_timer_, clock_, session_->NextDeadline());
    emit FieldsChanged();
}

void SerialDriver::CarryOutActions(std::vector<LinkAction> actions) {
    carrying_out_ = true;
    for (LinkAction& action : actions) {
        switch (action.kind) {
        case ActionKind::akWrite:
            WriteBytes(action.bytes);
            break;
        case ActionKind::akPurge:
            Purge(action.queues);
            break;
        case ActionKind::akClose:
            closing_ = action.close;
            tracer_.Text(TraceKind::tkState,
                         std::string("closed ") + CloseReasonName(action.close.reason));
            break;
        }
    }
    carrying_out_ = false;
}

void SerialDriver::WriteBytes(const std::vector<std::uint8_t>& bytes) {
    if (!port_.IsOpen() || port_gone_ || bytes.empty())
        return;
    // The answer leaves within the turn, and a later purge of the output queue finds the bytes
    // where the system's own queue is.
    port_.Write(bytes);
    tracer_.Bytes(TraceKind::tkSent, bytes);
    ArmWriteTimer();
}

void SerialDriver::ArmWriteTimer() {
    if (port_.BytesToWrite() > 0 && !write_timer_.isActive())
        write_timer_.start(WriteTimeout(static_cast<std::size_t>(port_.BytesToWrite())));
}

void SerialDriver::Purge(PurgeQueues queues) {
    tracer_.Text(TraceKind::tkPurged, PurgeQueuesName(queues));
    if (port_.IsOpen() && !port_gone_)
        port_.Clear(queues);
}

void SerialDriver::TraceFieldChanges() {
    if (!tracer_.Enabled() || !Running())
        return;
    const TransferFields& fields = session_->Fields();
    if (traced_state_ != fields.State) {
        traced_state_ = fields.State;
        tracer_.Text(TraceKind::tkState, LinkStateName(fields.State));
    }
    if (traced_records_ != fields.RecordCount) {
        traced_records_ = fields.RecordCount;
        tracer_.Text(TraceKind::tkState, "records " + std::to_string(fields.RecordCount));
    }
    if (traced_status_ != fields.StatusText) {
        traced_status_ = fields.StatusText;
        tracer_.Text(TraceKind::tkState, "status " + fields.StatusText);
    }
}

void SerialDriver::FinishSession(const LinkClose& close) {
    StopSession();
    DrainAndClosePort();
    emit FieldsChanged();
    emit SessionClosed(close);
}

void SerialDriver::DrainAndClosePort() {
    if (!port_.IsOpen())
        return;
    if (!port_gone_) {
        const auto timeout = WriteTimeout(static_cast<std::size_t>(port_.BytesToWrite()));
        const auto end = std::chrono::steady_clock::now() + timeout;
        auto remaining = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
        };
        while (port_.BytesToWrite() > 0 && remaining().count() > 0)
            port_.WaitForBytesWritten(static_cast<int>(remaining().count()));
        const bool sent = port_.BytesToWrite() == 0 &&
                          port_.WaitForOutputSent(std::max(remaining(), LinkTime{0}));
        if (!sent)
            tracer_.Text(TraceKind::tkNote, "closing with bytes not sent within the write timeout");
    }
    port_.Close();
    tracer_.Text(TraceKind::tkNote, "port closed");
}

void SerialDriver::HandleReadyRead() {
    if (!Running())
        return; // the bytes stay queued
    const QByteArray data = port_.ReadAll();
    if (data.isEmpty())
        return;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              static_cast<std::size_t>(data.size()));
    tracer_.Bytes(TraceKind::tkReceived, bytes);
    Drive([bytes](TransferSession& session, LinkTime now) { session.ReceiveBytes(bytes, now); });
}

void SerialDriver::HandlePortError(QSerialPort::SerialPortError error) {
    // While the port is being configured, OpenConfiguredPort reports what was refused.
    if (error == QSerialPort::NoError || !Running())
        return;
    const std::string reason = port_.ErrorString();
    port_.ClearError();
    // A device that went away (a hung-up pseudo-terminal, an unplugged adapter) often shows
    // only as a failed read; one whose settings can no longer be read is gone, whatever the
    // error says. A write the device cannot take now comes as ResourceError too: the write
    // timeout decides that one.
    const bool can_mean_gone =
        error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    const bool gone = can_mean_gone && !port_.StillThere();
    const bool stalled = error == QSerialPort::ResourceError && !gone;
    NotePortError(std::string("port error (") +
                  (stalled ? "output stalled"
                   : gone  ? "device gone"
                           : PortErrorName(error)) +
                  "): " + reason);
    // A failed read fails again at once: reading stops, so a held error cannot spin.
    if (gone || error == QSerialPort::ReadError)
        port_.StopReadNotifications();
    PortEvent event = PortEvent::peNone;
    if (stalled) {
        ArmWriteTimer();
    } else if (gone) {
        port_gone_ = true;
        event = PortEvent::pePortFailure;
    } else if (error == QSerialPort::ReadError || error == QSerialPort::WriteError) {
        event = PortEvent::peLineError;
    }
    if (event == PortEvent::peNone)
        return;
    if (carrying_out_) {
        if (held_event_ != PortEvent::pePortFailure)
            held_event_ = event;
        return;
    }
    HandlePortEvent(event);
}

void SerialDriver::NotePortError(std::string note) {
    if (note == repeated_note_) {
        ++note_repeats_;
        return;
    }
    NoteRepeats();
    repeated_note_ = note;
    tracer_.Text(TraceKind::tkNote, std::move(note));
}

void SerialDriver::NoteRepeats() {
    if (note_repeats_ > 0)
        tracer_.Text(TraceKind::tkNote,
                     repeated_note_ + " (" + std::to_string(note_repeats_) + " more times)");
    note_repeats_ = 0;
    repeated_note_.clear();
}

void SerialDriver::HandleBytesWritten() {
    if (!Running())
        return;
    if (port_.BytesToWrite() == 0)
        write_timer_.stop();
    else // progress: the rest gets its own time
        write_timer_.start(WriteTimeout(static_cast<std::size_t>(port_.BytesToWrite())));
}

void SerialDriver::HandleWriteTimeout() {
    if (!Running() || port_.BytesToWrite() == 0)
        return;
    tracer_.Text(TraceKind::tkNote, std::to_string(port_.BytesToWrite()) +
                                        " bytes did not leave within the write timeout");
    HandlePortEvent(PortEvent::peLineError);
}

void SerialDriver::HandlePortEvent(PortEvent event) {
    if (event == PortEvent::pePortFailure)
        Drive([](TransferSession& session, LinkTime now) { session.ReportPortFailure(now); });
    else if (event == PortEvent::peLineError)
        Drive([](TransferSession& session, LinkTime now) { session.ReportLineError(now); });
}

} // namespace instrument_link
