// The receive exchange as steps over the modelled input queue.
#include "link/receive_session.h"

#include "records/record_header.h"

#include <algorithm>

namespace instrument_link {

ReceiveSession::ReceiveSession(TransferUnit& unit, measure::RawUnits& units, RecordSink sink,
                               bool coordinate_view)
    : SessionEvents(coordinate_view), unit_(unit), units_(units), sink_(std::move(sink)) {}

void ReceiveSession::Start(LinkTime) {
    if (!BeginTransfer())
        return;
    fields_.State = LinkState::lsAwaitHeader;
}

bool ReceiveSession::Waiting() const {
    return fields_.State == LinkState::lsAwaitHeader;
}

SessionCore::StepRunning ReceiveSession::Running() const {
    return fields_.State == LinkState::lsReadBody ? StepRunning::srYes : StepRunning::srNo;
}

// A body read takes its bytes as they come; else they raise the receive-character event.
void ReceiveSession::TakeArrivedBytes(LinkTime now) {
    if (fields_.State == LinkState::lsReadBody) {
        TakeBodyBytes(now);
        return;
    }
    RaiseRxChar(now);
}

std::optional<LinkTime> ReceiveSession::NextDeadline() const {
    if (Closed() || fields_.State != LinkState::lsReadBody)
        return std::nullopt;
    LinkTime deadline = body_.total_deadline;
    // A gap of kBodyByteInterval is still allowed: the read ends once more has passed, which
    // on a clock of whole milliseconds is one later.
    if (body_.last_byte)
        deadline = std::min(deadline, *body_.last_byte + kBodyByteInterval + LinkTime{1});
    return deadline;
}

void ReceiveSession::HandleDeadline(LinkTime now) {
    std::optional<LinkTime> deadline = NextDeadline();
    if (!deadline || *deadline > now)
        return;
    AbandonRecordBody();
    EndBodyStep(now);
}

// The port's receive-character event, raised as long as bytes wait in a waiting state.
void ReceiveSession::RaiseRxChar(LinkTime now) {
    while (!Closed() && Waiting() && port_.Queued() > 0) {
        fields_.RxCount = static_cast<int>(port_.Queued());
        HandleHeaderByte(now);
    }
}

void ReceiveSession::HandleHeaderByte(LinkTime now) {
    fields_.State = LinkState::lsIdle;
    if (fields_.RxCount != 1) {
        port_.Purge(PurgeQueues::pqBoth);
        fields_.State = LinkState::lsAwaitHeader;
        return;
    }
    // Here the window handles pending input: a cancel held from the body read shows up now.
    if (fields_.CancelRequested) {
        port_.Write(LINK_END);
        CloseTransfer(CloseFor(CloseReason::crCancelled));
        return;
    }
    std::uint8_t byte = port_.ReadByte();
    if (byte == LINK_END) {
        fields_.StatusText = kStatusReceiveEnded;
        CloseTransfer(CloseFor(CloseReason::crEndByte));
        return;
    }
    std::optional<records::RecordKind> kind = records::LookupRecordHeader(byte);
    if (!kind) {
        port_.Purge(PurgeQueues::pqBoth);
        fields_.State = LinkState::lsAwaitHeader;
        return;
    }
    fields_.CoordinateFlag =
        kind->type == records::RECORD_COORD || kind->type == records::RECORD_COORD_TEXT;
    // Purged before LINK_READY goes out, so a body that follows it at once is kept.
    port_.Purge(PurgeQueues::pqInput);
    port_.Write(LINK_READY);
    ReceiveRecordBody(kind->type, kind->body_length, now);
}

void ReceiveSession::ReceiveRecordBody(int type, std::size_t body_length, LinkTime now) {
    fields_.CloseAllowed = false;
    body_ = BodyRead{};
    body_.type = type;
    body_.length = body_length;
    body_.total_deadline = now + BodyReadTimeout(body_length + 1);
    fields_.State = LinkState::lsReadBody;
    TakeBodyBytes(now);
}

// The body and its checksum go into the record buffer from its first byte, as they arrive.
void ReceiveSession::TakeBodyBytes(LinkTime now) {
    std::size_t wanted = body_.length + 1;
    std::span<std::uint8_t> rest = std::span<std::uint8_t>(unit_.RecordBuffer)
                                       .subspan(body_.received, wanted - body_.received);
    std::size_t taken = port_.ReadInto(rest);
    if (taken > 0) {
        body_.received += taken;
        body_.last_byte = now;
    }
    if (body_.received < wanted)
        return;
    FinishRecordBody();
    EndBodyStep(now);
}

void ReceiveSession::FinishRecordBody() {
    auto& buffer = unit_.RecordBuffer;
    std::size_t length = body_.length;
    if (records::RecordChecksum(std::span<const std::uint8_t>(buffer.data(), length)) !=
        buffer[length]) {
        port_.Write(LINK_NAK);
        return;
    }
    buffer[length] = 0;
    std::vector<std::string> lines = MakeRecordLines(
        body_.type, std::span<const std::uint8_t>(buffer.data(), length + 1), units_);
    if (sink_.AppendLines)
        sink_.AppendLines(body_.type, lines);
    ++fields_.RecordCount;
    port_.Write(LINK_ACK);
}

// A short read: the bytes read are dropped (they stay in the record buffer, unused).
void ReceiveSession::AbandonRecordBody() {
    port_.Write(LINK_NAK);
}

void ReceiveSession::EndBodyStep(LinkTime now) {
    fields_.CloseAllowed = true;
    fields_.State = LinkState::lsAwaitHeader;
    if (CloseForHeldLineError())
        return;
    RaiseRxChar(now);
    CloseForHeldCancel(Waiting());
}

} // namespace instrument_link
