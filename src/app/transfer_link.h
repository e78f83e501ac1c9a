// The port and the clock a transfer window runs its session on: the serial driver and Qt's
// timers in the program, a simulated instrument on a virtual clock in tests. The link drives
// the session; the window only starts it, forwards the cancel button and shows what it reports.
#pragma once

#include "common/error.h"
#include "link/link_action.h"
#include "link/port_settings.h"
#include "link/serial/link_clock.h"
#include "link/serial/serial_driver.h"
#include "link/transfer_session.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace app {

class TransferLink {
public:
    // What the link reports to its window; both run on the window's thread.
    struct Events {
        std::function<void()> FieldsChanged; // the session's status or count may have changed
        std::function<void(const instrument_link::LinkClose&)> SessionClosed; // port closed too
    };

    virtual ~TransferLink() = default;
    void SetEvents(Events events) { events_ = std::move(events); }

    // Opens the port with `settings`; fails with the system's reason.
    virtual common::Status Open(const instrument_link::PortSettings& settings) = 0;
    // Starts `session` now on the open port and drives it until it closes. The session is the
    // caller's and outlives the run. SessionClosed may come before Run returns.
    virtual void Run(instrument_link::TransferSession& session) = 0;
    virtual void PressCancel() = 0;
    // The link's clock, the one its session runs on.
    virtual instrument_link::LinkTime Now() const = 0;
    // A fixed wait: `done` runs once, `wait` from now on the link's clock. A new wait replaces
    // one still pending; none runs after the link is gone.
    virtual void StartWait(instrument_link::LinkTime wait, std::function<void()> done) = 0;
    // Ends a run without waiting for its session and closes the port.
    virtual void Close() = 0;

protected:
    void ReportFieldsChanged() const;
    void ReportSessionClosed(const instrument_link::LinkClose& close) const;

private:
    Events events_;
};

// The serial port through the driver, fixed waits on a single-shot QTimer.
class SerialTransferLink final : public TransferLink {
public:
    SerialTransferLink();
    ~SerialTransferLink() override;

    common::Status Open(const instrument_link::PortSettings& settings) override;
    void Run(instrument_link::TransferSession& session) override;
    void PressCancel() override;
    instrument_link::LinkTime Now() const override { return clock_.Now(); }
    void StartWait(instrument_link::LinkTime wait, std::function<void()> done) override;
    void Close() override;

private:
    instrument_link::SerialDriver driver_;
    instrument_link::LinkClock clock_;
    QTimer wait_timer_;
    instrument_link::LinkTime wait_due_{0}; // on clock_
    std::function<void()> wait_done_;
};

} // namespace app
