// What both sessions share: the serial port as a session sees it (the input queue it models,
// where bytes stay until a step reads or purges them, and the actions it leaves for the driver),
// the transfer fields, and the ways a transfer ends on the user's or the port's word.
#pragma once

#include "link/link_action.h"
#include "link/transfer_fields.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace instrument_link {

class SessionPort {
public:
    // Bytes that arrived, queued after those already waiting. Ignored once closed.
    void Arrive(std::span<const std::uint8_t> bytes);
    std::size_t Queued() const { return input_.size(); }
    // Takes the oldest queued byte; the queue must not be empty.
    std::uint8_t ReadByte();
    // Takes up to destination.size() of the oldest queued bytes; answers how many.
    std::size_t ReadInto(std::span<std::uint8_t> destination);

    // Each leaves one action. A purge of the input queue also empties the queue modelled here.
    void Purge(PurgeQueues queues);
    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::uint8_t byte);
    // The last action: after it nothing more is written, purged or queued.
    void Close(LinkClose close);

    bool Closed() const { return close_.has_value(); }
    const std::optional<LinkClose>& Closing() const { return close_; }

    // The actions left since the last call, oldest first.
    std::vector<LinkAction> TakeActions();

private:
    std::deque<std::uint8_t> input_;
    std::vector<LinkAction> actions_;
    std::optional<LinkClose> close_;
};

// The part of ReceiveSession and SendSession that is the same for both: their accessors, and
// cancel, line error and port failure, which a running step (a body read, a pause) holds.
// The sessions derive from it through SessionEvents.
class SessionCore {
public:
    // The actions left since the last call, oldest first; carry them out in this order.
    std::vector<LinkAction> TakeActions() { return port_.TakeActions(); }
    const TransferFields& Fields() const { return fields_; }
    bool Closed() const { return port_.Closed(); }
    // Why and how the session closed, once it has.
    const std::optional<LinkClose>& Closing() const { return port_.Closing(); }

protected:
    explicit SessionCore(bool coordinate_view);

    // The first part of Start: purges both queues and lets the window close. Answers false, doing
    // nothing, when the session has started or closed already.
    bool BeginTransfer();

    enum class StepRunning { srNo, srYes };
    // Cancel: closes at once (nothing sent) unless a step is running, which sees it later.
    void Cancel(StepRunning running);
    // Line error: closes at once with its status unless a step is running; then it is held.
    void LineError(StepRunning running);
    void PortFailure();
    // At the end of a running step: closes for a held line error; answers whether it did.
    bool CloseForHeldLineError();
    // At the end of a running step, after the queued bytes were handled: a held cancel acts as
    // in a waiting state.
    void CloseForHeldCancel(bool waiting);
    void CloseOnLineError();
    void CloseTransfer(LinkClose close);

    SessionPort port_;
    TransferFields fields_;
    bool started_ = false;

private:
    bool line_error_held_ = false;
};

// The events a driver feeds both sessions alike: a deadline that has passed acts first, then the
// session says whether a step is running or takes the bytes that arrived. `Session` derives
// from SessionEvents<Session>, makes it a friend and gives HandleDeadline(LinkTime), Running()
// and TakeArrivedBytes(LinkTime).
template <class Session> class SessionEvents : public SessionCore {
public:
    // Bytes arriving before Start stay queued.
    void ReceiveBytes(std::span<const std::uint8_t> bytes, LinkTime now) {
        Self().HandleDeadline(now);
        if (Closed())
            return;
        port_.Arrive(bytes);
        if (started_)
            Self().TakeArrivedBytes(now);
    }
    void PressCancel(LinkTime now) {
        Self().HandleDeadline(now);
        Cancel(Self().Running());
    }
    void ReportLineError(LinkTime now) {
        Self().HandleDeadline(now);
        LineError(Self().Running());
    }
    // A port operation failed: close at once with crPortFailure.
    void ReportPortFailure(LinkTime) { PortFailure(); }

protected:
    using SessionCore::SessionCore;

private:
    Session& Self() { return static_cast<Session&>(*this); }
};

} // namespace instrument_link
