// The transfer window's course: its states, its fixed waits and its status text.
#include "desk/transfer_course.h"

#include "link/receive_session.h"
#include "link/send_session.h"

namespace desk {

// Turns a point book into a transfer request and takes a transfer window from created through
// starting, running and its waits to closed. Events arrive as method calls, mostly with the
// current time, and are ignored when the state does not fit. What the window must do is queued as
// actions for TakeActions; a wait is given by NextDeadline and ended by HandleDeadline. Received
// lines go into the book through the request's sink, which refers to the book, so the book must
// outlive the request and the session that takes the sink over.
TransferRequest RequestFor(desk::PointBook& book,
                           std::function<void(const common::Error&)> journal_failed) {
    TransferRequest request;
    request.direction = book.job.transfer_direction;
    request.coordinate_view = book.job.coordinate_view;
    if (request.direction == desk::TransferDirection::tdSend)
        request.lines = book.table.Lines();
    // Each record reaches the book as it is stored, so what arrived stays after any error.
    request.sink.AppendLines = [&book, journal_failed = std::move(journal_failed)](
                                   int, const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            book.table.AppendLine(line);
        if (!lines.empty())
            book.table.SetModified(true);
        // Runs after the lines are in the book, so a journal failure is only reported and takes no
        // record back; the callback may be empty.
        if (common::Status failed = book.download.Store(lines); failed && journal_failed)
            journal_failed(*failed);
    };
    return request;
}

TransferCourse::TransferCourse(TransferRun& run, TransferRequest request)
    : run_(run), request_(std::move(request)), status_text_(instrument_link::kStatusTransferring) {
    // Counted now because PortOpened moves the lines into the session.
    if (request_.direction == desk::TransferDirection::tdSend)
        lines_to_send_ = static_cast<int>(request_.lines.size());
}

bool TransferCourse::Show(instrument_link::LinkTime) {
    // True for the first call only, so a window shown again does not start a second time.
    if (state_ != TransferWindowState::twCreated)
        return false;
    state_ = TransferWindowState::twStarting;
    return true;
}

void TransferCourse::PortOpened(instrument_link::LinkTime) {
    if (state_ != TransferWindowState::twStarting)
        return;
    // Either session takes its data out of request_ by move, so this may run only once; the
    // twStarting check above sees to that.
    if (request_.direction == desk::TransferDirection::tdSend)
        session_ = std::make_unique<instrument_link::SendSession>(
            run_.Unit, std::move(request_.lines), request_.coordinate_view);
    else
        session_ = std::make_unique<instrument_link::ReceiveSession>(
            run_.Unit, run_.Units, std::move(request_.sink), request_.coordinate_view);
    state_ = TransferWindowState::twRunning;
    Act(CourseActionKind::caRunSession);
}

void TransferCourse::PortFailed(instrument_link::LinkTime now) {
    if (state_ != TransferWindowState::twStarting)
        return;
    StartCloseWait(now);
}

void TransferCourse::SessionClosed(instrument_link::LinkTime now) {
    // Does nothing until the session reports its closing. Later calls are dropped too, as the
    // state has moved on, so a hold under way is not started afresh.
    if (state_ != TransferWindowState::twRunning || !session_ || !session_->Closing())
        return;
    closing_ = session_->Closing();
    // The name of a refused point is content: only the window's decoder can make it text.
    if (closing_->reason == instrument_link::CloseReason::crPointNotSendable &&
        request_.decode_content)
        status_text_ =
            instrument_link::PointNotSendableStatus(request_.decode_content(closing_->point_name));
    else
        status_text_ = session_->Fields().StatusText;
    if (closing_->hold <= instrument_link::LinkTime{0}) {
        StartCloseWait(now);
        return;
    }
    state_ = TransferWindowState::twHolding;
    deadline_ = now + closing_->hold;
}

void TransferCourse::PressCancel(instrument_link::LinkTime) {
    if (state_ == TransferWindowState::twRunning)
        SendCancel();
}

// Asking to close works as a press of Cancel, and only while the session permits it; the window
// itself is closed by the action that HandleDeadline queues.
void TransferCourse::RequestClose(instrument_link::LinkTime) {
    if (CloseAllowed())
        SendCancel();
}

void TransferCourse::SendCancel() {
    cancel_sent_ = true;
    Act(CourseActionKind::caPressCancel);
}

bool TransferCourse::CloseAllowed() const {
    return state_ == TransferWindowState::twRunning && session_ && session_->Fields().CloseAllowed;
}

std::optional<instrument_link::LinkTime> TransferCourse::NextDeadline() const {
    // deadline_ keeps its old value outside these two states, so it is given out only while a wait
    // is running.
    if (state_ == TransferWindowState::twHolding || state_ == TransferWindowState::twClosing)
        return deadline_;
    return std::nullopt;
}

void TransferCourse::HandleDeadline(instrument_link::LinkTime now) {
    std::optional<instrument_link::LinkTime> deadline = NextDeadline();
    // A deadline equal to `now` counts as due; a call that comes too early changes nothing.
    if (!deadline || *deadline > now)
        return;
    if (state_ == TransferWindowState::twHolding) {
        // The close wait counts from `now`, not from the old deadline: a hold due at 500 but
        // handled at 520 closes at 520 + kWindowCloseWait. One call ends one wait at most.
        StartCloseWait(now);
        return;
    }
    state_ = TransferWindowState::twClosed;
    CourseAction close;
    close.kind = CourseActionKind::caCloseWindow;
    close.coordinate_flag = CoordinateFlag();
    actions_.push_back(close);
}

std::vector<CourseAction> TransferCourse::TakeActions() {
    std::vector<CourseAction> taken;
    // The swap empties the queue, so each action is handed out once.
    taken.swap(actions_);
    return taken;
}

int TransferCourse::RecordCount() const {
    return session_ ? session_->Fields().RecordCount : 0;
}

bool TransferCourse::CoordinateFlag() const {
    // Without a session, as after a failed port, the view asked for in the request stands in.
    return session_ ? session_->Fields().CoordinateFlag : request_.coordinate_view;
}

void TransferCourse::StartCloseWait(instrument_link::LinkTime now) {
    state_ = TransferWindowState::twClosing;
    deadline_ = now + kWindowCloseWait;
}

void TransferCourse::Act(CourseActionKind kind) {
    CourseAction action;
    action.kind = kind;
    actions_.push_back(action);
}

} // namespace desk
