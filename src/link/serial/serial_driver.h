// Runs one receive or send session on a serial port, on the caller's event loop: readyRead feeds
// the session the bytes that arrived, its actions are carried out at once (writes, purges,
// close), and one single-shot timer is armed at its next deadline. No thread, no nested event
// loop: the caller's window repaints and its cancel button answers while a transfer runs.
//
// Port errors while a session runs: a device that is gone (ResourceError, or a ReadError on a
// port whose settings can no longer be read) is fed as a port failure at once; ReadError and
// WriteError (and a write that does not leave within the write timeout) otherwise as line
// errors; any other error, and every error while the port is being configured, is only
// reported to the trace. After a failed read the port reads no more, and the trace notes an
// error that repeats once, with the count of its repeats.
#pragma once

#include "common/error.h"
#include "link/link_action.h"
#include "link/port_settings.h"
#include "link/serial/link_clock.h"
#include "link/serial/link_trace.h"
#include "link/serial/serial_port.h"
#include "link/transfer_session.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace instrument_link {

class SerialDriver : public QObject {
    Q_OBJECT

public:
    explicit SerialDriver(QObject* parent = nullptr);
    ~SerialDriver() override;

    // Every byte, purge, state change and refused setting goes to `hook` from now on.
    void SetTrace(TraceHook hook) { tracer_.SetHook(std::move(hook)); }

    // Opens the port settings.Port names and applies every setting (see OpenConfiguredPort);
    // a setting the port refuses is traced and skipped. Fails when the port cannot be opened.
    common::Status Open(const PortSettings& settings);
    bool IsOpen() const { return port_.IsOpen(); }

    // Runs `session` on the open port: starts it now, then feeds it until it closes. The
    // session is the caller's and must outlive the run; SessionClosed tells when it is over.
    void Run(TransferSession& session);
    bool Running() const { return session_ != nullptr; }

    // The transfer window's cancel button.
    void PressCancel();

    // Ends a run without waiting for its session (the window is going away): what was written
    // still goes out, then the port closes. SessionClosed is not emitted.
    void Close();

signals:
    // The session's fields may have changed (the window's status text and record count).
    void FieldsChanged();
    // The session closed; the port has been closed after its last byte went out.
    void SessionClosed(const instrument_link::LinkClose& close);

private:
    enum class PortEvent { peNone, peLineError, pePortFailure };

    template <class Step> void Drive(Step step);
    void CarryOutActions(std::vector<LinkAction> actions);
    void WriteBytes(const std::vector<std::uint8_t>& bytes);
    void ArmWriteTimer();
    void Purge(PurgeQueues queues);
    void TraceFieldChanges();
    void FinishSession(const LinkClose& close);
    void StopSession();
    void DrainAndClosePort();

    void HandleReadyRead();
    void HandlePortError(QSerialPort::SerialPortError error);
    void HandleBytesWritten();
    void HandleWriteTimeout();
    void HandlePortEvent(PortEvent event);
    void NotePortError(std::string note);
    void NoteRepeats();

    SerialPort port_;
    QTimer deadline_timer_;
    QTimer write_timer_;
    LinkClock clock_;
    LinkTracer tracer_{clock_};
    TransferSession* session_ = nullptr;
    bool carrying_out_ = false; // inside CarryOutActions: port errors wait until it is done
    bool port_gone_ = false;
    PortEvent held_event_ = PortEvent::peNone;
    std::optional<LinkClose> closing_;
    std::string repeated_note_; // the last port error traced, and how often it came again
    int note_repeats_ = 0;
    // What the trace last showed of the session's fields.
    std::optional<LinkState> traced_state_;
    int traced_records_ = 0;
    std::string traced_status_;
};

} // namespace instrument_link
