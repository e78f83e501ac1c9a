// A transfer window's link to the instrument simulator on a virtual clock: the session and the
// simulator joined by SimulatedLink, the window's fixed waits on the same clock, and the clock
// moved on by the test a millisecond at a time, so two-second waits cost no real time.
#pragma once

#include "app/transfer_link.h"
#include "app/transfer_window.h"
#include "support/simulated_link.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace testing_support {

using instrument_link::LinkTime;

class SimulatedTransferLink final : public app::TransferLink {
public:
    explicit SimulatedTransferLink(instrument_link::InstrumentSimulator& instrument)
        : instrument_(instrument) {}

    common::Status Open(const instrument_link::PortSettings& settings) override {
        opened = settings;
        return open_error;
    }
    void Run(instrument_link::TransferSession& session) override {
        link_ = std::make_unique<instrument_link::SimulatedLink>(session, instrument_);
        link_->RunUntil(now_);
        Report();
    }
    void PressCancel() override {
        ++cancels;
        if (!link_)
            return;
        link_->PressCancelAt(now_);
        link_->RunUntil(now_);
        Report();
    }
    LinkTime Now() const override { return now_; }
    // The port reports a line error now.
    void ReportLineError() {
        if (!link_)
            return;
        link_->ReportLineErrorAt(now_);
        link_->RunUntil(now_);
        Report();
    }
    void StartWait(LinkTime wait, std::function<void()> done) override {
        waits.push_back({now_, wait});
        wait_due_ = now_ + wait - early;
        wait_done_ = std::move(done);
    }
    void Close() override { closed = true; }

    // Moves the clock on by one millisecond at a time up to `until`: the line runs (unless a
    // fixed wait is pending), what the session did is reported, then a wait that has ended ends.
    void AdvanceTo(LinkTime until) {
        while (now_ < until) {
            now_ += LinkTime{1};
            if (link_ && !Paused())
                link_->RunUntil(now_);
            Report();
            if (wait_done_ && wait_due_ <= now_)
                std::exchange(wait_done_, {})();
        }
    }
    void Advance(LinkTime by) { AdvanceTo(now_ + by); }

    // The window waits: the line stands still, as the port does once the session has closed.
    bool Paused() const { return static_cast<bool>(wait_done_); }
    // The line as the simulated link recorded it; nothing before a session runs.
    const instrument_link::SimulatedLink* Line() const { return link_.get(); }

    struct StartedWait {
        LinkTime at;
        LinkTime length;
    };
    std::vector<StartedWait> waits; // every fixed wait the window started, in order
    // How long before its time a fixed wait ends, as a system timer may end one on a clock of
    // its own (at least a millisecond after it started).
    LinkTime early{0};
    std::optional<instrument_link::PortSettings> opened;
    common::Status open_error; // what Open answers
    int cancels = 0;
    bool closed = false;

private:
    void Report() {
        if (!link_ || close_reported_)
            return;
        ReportFieldsChanged();
        if (std::optional<instrument_link::LinkClose> closing = link_->Closing()) {
            close_reported_ = true;
            ReportSessionClosed(*closing);
        }
    }

    instrument_link::InstrumentSimulator& instrument_;
    std::unique_ptr<instrument_link::SimulatedLink> link_;
    LinkTime now_{0};
    bool close_reported_ = false;
    LinkTime wait_due_{0};
    std::function<void()> wait_done_;
};

// Shows `transfer_window` as ExecModal would, lets BeginTransfer run from its timer, then moves the
// clock on until the window has closed or `limit` has passed. Answers whether it closed.
inline bool RunUntilWindowCloses(app::TransferWindow& transfer_window, SimulatedTransferLink& link,
                                 LinkTime limit = LinkTime{600000}) {
    transfer_window.show();
    for (int turn = 0;
         turn < 1000 && transfer_window.State() == app::TransferWindowState::twCreated; ++turn)
        QCoreApplication::processEvents();
    while (transfer_window.isVisible() && link.Now() < limit)
        link.Advance(LinkTime{1});
    return !transfer_window.isVisible();
}

} // namespace testing_support
