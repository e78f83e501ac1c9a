// The modelled input queue, the action list and the common ends of a session.
#include "link/session_core.h"

#include <algorithm>
#include <cassert>

namespace instrument_link {

void SessionPort::Arrive(std::span<const std::uint8_t> bytes) {
    if (Closed())
        return;
    input_.insert(input_.end(), bytes.begin(), bytes.end());
}

std::uint8_t SessionPort::ReadByte() {
    assert(!input_.empty());
    std::uint8_t byte = input_.front();
    input_.pop_front();
    return byte;
}

std::size_t SessionPort::ReadInto(std::span<std::uint8_t> destination) {
    std::size_t count = std::min(destination.size(), input_.size());
    std::copy_n(input_.begin(), count, destination.begin());
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void SessionPort::Purge(PurgeQueues queues) {
    if (Closed())
        return;
    if (queues != PurgeQueues::pqOutput)
        input_.clear();
    LinkAction action;
    action.kind = ActionKind::akPurge;
    action.queues = queues;
    actions_.push_back(std::move(action));
}

void SessionPort::Write(std::span<const std::uint8_t> bytes) {
    if (Closed())
        return;
    LinkAction action;
    action.kind = ActionKind::akWrite;
    action.bytes.assign(bytes.begin(), bytes.end());
    actions_.push_back(std::move(action));
}

void SessionPort::Write(std::uint8_t byte) {
    Write(std::span<const std::uint8_t>(&byte, 1));
}

void SessionPort::Close(LinkClose close) {
    if (Closed())
        return;
    input_.clear();
    LinkAction action;
    action.kind = ActionKind::akClose;
    action.close = close;
    actions_.push_back(std::move(action));
    close_ = std::move(close);
}

std::vector<LinkAction> SessionPort::TakeActions() {
    std::vector<LinkAction> taken;
    taken.swap(actions_);
    return taken;
}

SessionCore::SessionCore(bool coordinate_view) {
    fields_.CoordinateFlag = coordinate_view;
    fields_.StatusText = kStatusTransferring;
}

bool SessionCore::BeginTransfer() {
    if (started_ || Closed())
        return false;
    started_ = true;
    port_.Purge(PurgeQueues::pqBoth);
    fields_.CloseAllowed = true;
    fields_.CancelRequested = false;
    return true;
}

void SessionCore::Cancel(StepRunning running) {
    if (Closed())
        return;
    fields_.CancelRequested = true;
    if (running == StepRunning::srNo)
        CloseTransfer(CloseFor(CloseReason::crCancelled));
}

void SessionCore::LineError(StepRunning running) {
    if (Closed())
        return;
    if (running == StepRunning::srYes)
        line_error_held_ = true;
    else
        CloseOnLineError();
}

// The window shows the line error's text: the port is as unusable as after one.
void SessionCore::PortFailure() {
    if (Closed())
        return;
    fields_.StatusText = kStatusLineError;
    CloseTransfer(CloseFor(CloseReason::crPortFailure, kStatusHold));
}

bool SessionCore::CloseForHeldLineError() {
    if (!line_error_held_)
        return false;
    CloseOnLineError();
    return true;
}

void SessionCore::CloseForHeldCancel(bool waiting) {
    if (!Closed() && fields_.CancelRequested && waiting)
        CloseTransfer(CloseFor(CloseReason::crCancelled));
}

void SessionCore::CloseOnLineError() {
    fields_.StatusText = kStatusLineError;
    CloseTransfer(CloseFor(CloseReason::crLineError, kStatusHold));
}

void SessionCore::CloseTransfer(LinkClose close) {
    fields_.State = LinkState::lsIdle;
    fields_.CloseAllowed = true;
    port_.Close(std::move(close));
}

} // namespace instrument_link
