// The send exchange as steps over the modelled input queue, the poll timer and the pauses.
#include "link/send_session.h"

#include "pointbook/point_line.h"
#include "records/coordinate_record.h"
#include "records/record_header.h"

namespace instrument_link {

SendSession::SendSession(TransferUnit& unit, std::vector<std::string> lines, bool coordinate_view)
    : core_(coordinate_view), unit_(unit), lines_(std::move(lines)) {}

void SendSession::Start(LinkTime now) {
    if (!core_.BeginTransfer())
        return;
    core_.fields.SendIndex = 0;
    core_.fields.PollByte = LINK_POLL;
    if (lines_.empty()) {
        core_.Write(LINK_END);
        core_.fields.StatusText = kStatusSendComplete;
        core_.CloseTransfer(CloseFor(CloseReason::crSendComplete, kStatusHold));
        return;
    }
    next_poll_ = now + kPollInterval;
    core_.fields.State = LinkState::lsAwaitPollAnswer;
}

bool SendSession::Waiting() const {
    return core_.fields.State == LinkState::lsAwaitPollAnswer ||
           core_.fields.State == LinkState::lsAwaitEcho;
}

SessionCore::StepRunning SendSession::Running() const {
    return core_.fields.State == LinkState::lsPause ? SessionCore::StepRunning::srYes
                                                    : SessionCore::StepRunning::srNo;
}

void SendSession::ReceiveBytes(std::span<const std::uint8_t> bytes, LinkTime now) {
    HandleDeadline(now);
    if (core_.Arrive(bytes))
        RaiseRxChar(now);
}

void SendSession::PressCancel(LinkTime now) {
    HandleDeadline(now);
    core_.Cancel(Running());
}

void SendSession::ReportLineError(LinkTime now) {
    HandleDeadline(now);
    core_.LineError(Running());
}

void SendSession::ReportPortFailure(LinkTime) {
    core_.PortFailure();
}

std::optional<LinkTime> SendSession::NextDeadline() const {
    if (core_.Closed())
        return std::nullopt;
    if (core_.fields.State == LinkState::lsPause)
        return pause_end_;
    if (core_.fields.State == LinkState::lsAwaitPollAnswer)
        return next_poll_;
    return std::nullopt;
}

void SendSession::HandleDeadline(LinkTime now) {
    for (;;) {
        std::optional<LinkTime> deadline = NextDeadline();
        if (!deadline || *deadline > now)
            return;
        if (core_.fields.State == LinkState::lsPause) {
            EndPause(now);
            continue;
        }
        SendPoll(now);
        // A late tick is not made up for: the next one comes a full interval later.
        LinkTime next = *deadline + kPollInterval;
        next_poll_ = next > now ? next : now + kPollInterval;
    }
}

// The port's receive-character event, raised as long as bytes wait in a waiting state.
void SendSession::RaiseRxChar(LinkTime now) {
    while (!core_.Closed() && Waiting() && core_.Queued() > 0) {
        core_.fields.RxCount = static_cast<int>(core_.Queued());
        if (core_.fields.State == LinkState::lsAwaitPollAnswer)
            HandlePollAnswer(now);
        else
            HandleEchoByte(now);
    }
}

void SendSession::SendPoll(LinkTime) {
    core_.Purge(PurgeQueues::pqBoth);
    core_.Write(core_.fields.PollByte);
}

void SendSession::HandlePollAnswer(LinkTime now) {
    next_poll_.reset(); // the timer only runs until the first answer
    // A cancel held from a pause shows up here.
    switch (core_.StartByteStep()) {
    case SessionCore::StepStart::ssSeveralBytes:
        RejectAndPollLater(now);
        return;
    case SessionCore::StepStart::ssCancelled:
        return;
    case SessionCore::StepStart::ssLoneByte:
        break;
    }
    std::uint8_t answer = core_.ReadByte();
    if (answer == LINK_READY || answer == LINK_READY_TEXT) {
        core_.Purge(PurgeQueues::pqBoth);
        SendRecordFrame(answer == LINK_READY ? FrameKind::fmCoordinate : FrameKind::fmText);
        return;
    }
    // Purged before the poll goes out, so an answer that follows it at once is kept.
    core_.Purge(PurgeQueues::pqInput);
    core_.Write(LINK_POLL);
    core_.fields.State = LinkState::lsAwaitPollAnswer;
}

void SendSession::SendRecordFrame(FrameKind kind) {
    core_.fields.CloseAllowed = false;
    const std::string& line = lines_[static_cast<std::size_t>(core_.fields.SendIndex)];
    auto& buffer = unit_.RecordBuffer;
    std::size_t length = kind == FrameKind::fmCoordinate ? records::kCoordinateFrameLength
                                                         : records::kTextFrameLength;
    std::span<std::uint8_t> frame(buffer.data(), length);
    records::FrameEncoding encoding = kind == FrameKind::fmCoordinate
                                          ? records::EncodeCoordinateFrame(line, frame)
                                          : records::EncodeCoordinateTextFrame(line, frame);
    if (!encoding.Written()) {
        // A coordinate without a frame encoding would go out as some other number: end here.
        core_.Write(LINK_END);
        LinkClose close = CloseFor(CloseReason::crPointNotSendable, kStatusHold);
        close.point_name = pointbook::GetPointName(line);
        close.refused_text = encoding.text;
        core_.CloseTransfer(std::move(close));
        return;
    }
    unit_.FrameLength = static_cast<std::uint8_t>(length);
    buffer[length] = records::RecordChecksum(frame);
    core_.Write(frame); // the checksum stays behind: it is compared with the echo
    core_.fields.CloseAllowed = true;
    core_.fields.State = LinkState::lsAwaitEcho;
}

void SendSession::HandleEchoByte(LinkTime now) {
    core_.fields.State = LinkState::lsIdle;
    if (core_.fields.RxCount != 1) {
        RejectAndPollLater(now);
        return;
    }
    std::uint8_t echo = core_.ReadByte();
    if (echo != unit_.RecordBuffer[unit_.FrameLength]) {
        core_.Write(LINK_NAK);
        Pause(AfterPause::apFinishEchoStep, now);
        return;
    }
    core_.Purge(PurgeQueues::pqBoth);
    ++core_.fields.SendIndex;
    core_.Write(LINK_ACK);
    ++core_.fields.RecordCount;
    if (static_cast<std::size_t>(core_.fields.SendIndex) >= lines_.size()) {
        core_.Write(LINK_END);
        core_.fields.StatusText = kStatusSendComplete;
        core_.CloseTransfer(CloseFor(CloseReason::crSendComplete, kStatusHold));
        return;
    }
    FinishEchoStep(now);
}

void SendSession::RejectAndPollLater(LinkTime now) {
    core_.Purge(PurgeQueues::pqBoth);
    core_.Write(LINK_NAK);
    Pause(AfterPause::apPollAgain, now);
}

// The echo step's end, where the window handles pending input: a cancel closes without
// LINK_END.
void SendSession::FinishEchoStep(LinkTime) {
    if (core_.fields.CancelRequested) {
        core_.CloseTransfer(CloseFor(CloseReason::crCancelled));
        return;
    }
    core_.Write(LINK_POLL);
    core_.fields.State = LinkState::lsAwaitPollAnswer;
}

void SendSession::Pause(AfterPause then, LinkTime now) {
    after_pause_ = then;
    pause_end_ = now + kNakPause;
    core_.fields.State = LinkState::lsPause;
}

void SendSession::EndPause(LinkTime now) {
    core_.fields.State = LinkState::lsIdle;
    if (core_.CloseForHeldLineError())
        return;
    if (after_pause_ == AfterPause::apFinishEchoStep) {
        FinishEchoStep(now);
    } else {
        core_.Write(LINK_POLL);
        core_.fields.State = LinkState::lsAwaitPollAnswer;
    }
    RaiseRxChar(now);
    core_.CloseForHeldCancel(Waiting());
}

} // namespace instrument_link
