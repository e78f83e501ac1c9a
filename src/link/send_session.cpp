// The send exchange as steps over the modelled input queue, the poll timer and the pauses.
#include "link/send_session.h"

#include "pointbook/point_line.h"
#include "records/coordinate_record.h"
#include "records/record_header.h"

namespace instrument_link {

SendSession::SendSession(TransferUnit& unit, std::vector<std::string> lines, bool coordinate_view)
    : SessionEvents(coordinate_view), unit_(unit), lines_(std::move(lines)) {}

void SendSession::Start(LinkTime now) {
    if (!BeginTransfer())
        return;
    fields_.SendIndex = 0;
    fields_.PollByte = LINK_POLL;
    if (lines_.empty()) {
        port_.Write(LINK_END);
        fields_.StatusText = kStatusSendComplete;
        CloseTransfer(CloseFor(CloseReason::crSendComplete, kStatusHold));
        return;
    }
    next_poll_ = now + kPollInterval;
    fields_.State = LinkState::lsAwaitPollAnswer;
}

bool SendSession::Waiting() const {
    return fields_.State == LinkState::lsAwaitPollAnswer || fields_.State == LinkState::lsAwaitEcho;
}

SessionCore::StepRunning SendSession::Running() const {
    return fields_.State == LinkState::lsPause ? StepRunning::srYes : StepRunning::srNo;
}

void SendSession::TakeArrivedBytes(LinkTime now) {
    RaiseRxChar(now);
}

std::optional<LinkTime> SendSession::NextDeadline() const {
    if (Closed())
        return std::nullopt;
    if (fields_.State == LinkState::lsPause)
        return pause_end_;
    if (fields_.State == LinkState::lsAwaitPollAnswer)
        return next_poll_;
    return std::nullopt;
}

void SendSession::HandleDeadline(LinkTime now) {
    for (;;) {
        std::optional<LinkTime> deadline = NextDeadline();
        if (!deadline || *deadline > now)
            return;
        if (fields_.State == LinkState::lsPause) {
            EndPause(now);
            continue;
        }
        Timer1Timer(now);
        // A late tick is not made up for: the next one comes a full interval later.
        LinkTime next = *deadline + kPollInterval;
        next_poll_ = next > now ? next : now + kPollInterval;
    }
}

// The port's receive-character event, raised as long as bytes wait in a waiting state.
void SendSession::RaiseRxChar(LinkTime now) {
    while (!Closed() && Waiting() && port_.Queued() > 0) {
        fields_.RxCount = static_cast<int>(port_.Queued());
        if (fields_.State == LinkState::lsAwaitPollAnswer)
            HandlePollAnswer(now);
        else
            HandleEchoByte(now);
    }
}

void SendSession::Timer1Timer(LinkTime) {
    port_.Purge(PurgeQueues::pqBoth);
    port_.Write(fields_.PollByte);
}

void SendSession::HandlePollAnswer(LinkTime now) {
    fields_.State = LinkState::lsIdle;
    next_poll_.reset(); // the timer only runs until the first answer
    if (fields_.RxCount != 1) {
        RejectAndPollLater(now);
        return;
    }
    // Here the window handles pending input: a cancel held from a pause shows up now.
    if (fields_.CancelRequested) {
        port_.Write(LINK_END);
        CloseTransfer(CloseFor(CloseReason::crCancelled));
        return;
    }
    std::uint8_t answer = port_.ReadByte();
    if (answer == LINK_READY || answer == LINK_READY_TEXT) {
        port_.Purge(PurgeQueues::pqBoth);
        SendRecordFrame(answer == LINK_READY ? FrameKind::fkCoordinate : FrameKind::fkText);
        return;
    }
    // Purged before the poll goes out, so an answer that follows it at once is kept.
    port_.Purge(PurgeQueues::pqInput);
    port_.Write(LINK_POLL);
    fields_.State = LinkState::lsAwaitPollAnswer;
}

void SendSession::SendRecordFrame(FrameKind kind) {
    fields_.CloseAllowed = false;
    const std::string& line = lines_[static_cast<std::size_t>(fields_.SendIndex)];
    auto& buffer = unit_.RecordBuffer;
    std::size_t length = kind == FrameKind::fkCoordinate ? records::kCoordinateFrameLength
                                                         : records::kTextFrameLength;
    std::span<std::uint8_t> frame(buffer.data(), length);
    records::FrameEncoding encoding = kind == FrameKind::fkCoordinate
                                          ? records::EncodeCoordinateFrame(line, frame)
                                          : records::EncodeCoordinateTextFrame(line, frame);
    if (!encoding.Written()) {
        // A coordinate without a frame encoding would go out as some other number: end here.
        port_.Write(LINK_END);
        LinkClose close = CloseFor(CloseReason::crPointNotSendable, kStatusHold);
        close.point_name = pointbook::GetPointName(line);
        close.refused_text = encoding.text;
        CloseTransfer(std::move(close));
        return;
    }
    unit_.FrameLength = static_cast<std::uint8_t>(length);
    buffer[length] = records::RecordChecksum(frame);
    port_.Write(frame); // the checksum stays behind: it is compared with the echo
    fields_.CloseAllowed = true;
    fields_.State = LinkState::lsAwaitEcho;
}

void SendSession::HandleEchoByte(LinkTime now) {
    fields_.State = LinkState::lsIdle;
    if (fields_.RxCount != 1) {
        RejectAndPollLater(now);
        return;
    }
    std::uint8_t echo = port_.ReadByte();
    if (echo != unit_.RecordBuffer[unit_.FrameLength]) {
        port_.Write(LINK_NAK);
        Pause(AfterPause::apFinishEchoStep, now);
        return;
    }
    port_.Purge(PurgeQueues::pqBoth);
    ++fields_.SendIndex;
    port_.Write(LINK_ACK);
    ++fields_.RecordCount;
    if (static_cast<std::size_t>(fields_.SendIndex) >= lines_.size()) {
        port_.Write(LINK_END);
        fields_.StatusText = kStatusSendComplete;
        CloseTransfer(CloseFor(CloseReason::crSendComplete, kStatusHold));
        return;
    }
    FinishEchoStep(now);
}

void SendSession::RejectAndPollLater(LinkTime now) {
    port_.Purge(PurgeQueues::pqBoth);
    port_.Write(LINK_NAK);
    Pause(AfterPause::apPollAgain, now);
}

// The echo step's end, where the window handles pending input: a cancel closes without
// LINK_END.
void SendSession::FinishEchoStep(LinkTime) {
    if (fields_.CancelRequested) {
        CloseTransfer(CloseFor(CloseReason::crCancelled));
        return;
    }
    port_.Write(LINK_POLL);
    fields_.State = LinkState::lsAwaitPollAnswer;
}

void SendSession::Pause(AfterPause then, LinkTime now) {
    after_pause_ = then;
    pause_end_ = now + kNakPause;
    fields_.State = LinkState::lsPause;
}

void SendSession::EndPause(LinkTime now) {
    fields_.State = LinkState::lsIdle;
    if (CloseForHeldLineError())
        return;
    if (after_pause_ == AfterPause::apFinishEchoStep) {
        FinishEchoStep(now);
    } else {
        port_.Write(LINK_POLL);
        fields_.State = LinkState::lsAwaitPollAnswer;
    }
    RaiseRxChar(now);
    CloseForHeldCancel(Waiting());
}

} // namespace instrument_link
