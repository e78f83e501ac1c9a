// The computer's side of an upload to the instrument, without I/O: LINK_POLL, the instrument's
// LINK_READY (coordinate frame) or LINK_READY_TEXT (text frame), the frame, the instrument's
// checksum echo, LINK_ACK or LINK_NAK, one line after another, then LINK_END.
//
// Driven through TransferSession like ReceiveSession.
//
// Rules it keeps:
// - Until the first answer is handled the poll timer purges both queues and writes LINK_POLL
//   every 100 ms, the first 100 ms after Start; afterwards it stays off.
// - Bytes are queued and handled as in ReceiveSession (RxCount = bytes queued; a second byte
//   waiting makes the step purge, write LINK_NAK, pause 100 ms and poll again).
// - "Write LINK_POLL, then purge input" is carried out as purge, then write.
// - The pauses after LINK_NAK are lsPause: bytes arriving then stay queued. A cancel in a pause
//   is held: after the pause of a wrong echo it closes without LINK_END; after any other pause
//   the session acts as in a waiting state. A cancel while waiting for bytes closes at once and
//   sends nothing; one that finds a queued byte in the poll-answer step sends LINK_END.
// - A line whose coordinates have no frame encoding is never sent: the session writes LINK_END
//   and closes with crPointNotSendable; the lines before it stay sent. The status that names
//   the point is the caller's to compose (PointNotSendableStatus): the name is content.
#pragma once

#include "link/link_action.h"
#include "link/session_core.h"
#include "link/transfer_session.h"
#include "link/transfer_unit.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace instrument_link {

enum class FrameKind { fmCoordinate = 0, fmText = 1 };

class SendSession final : public TransferSession {
public:
    // `lines` are the point lines to send, in order (content bytes). `unit` belongs to the
    // application and outlives the session. `coordinate_view` is handed back unchanged.
    SendSession(TransferUnit& unit, std::vector<std::string> lines, bool coordinate_view);

    // Purges both queues, starts the poll timer and waits for an answer. With no line to
    // send, writes LINK_END and closes with crSendComplete.
    void Start(LinkTime now) override;
    // Bytes raise the receive-character event unless a pause runs; then they wait for its end.
    void ReceiveBytes(std::span<const std::uint8_t> bytes, LinkTime now) override;
    void PressCancel(LinkTime now) override;
    void ReportLineError(LinkTime now) override;
    void ReportPortFailure(LinkTime now) override;
    // The deadlines of the poll timer and of the pauses.
    void HandleDeadline(LinkTime now) override;
    std::optional<LinkTime> NextDeadline() const override;

    std::vector<LinkAction> TakeActions() override { return core_.TakeActions(); }
    const TransferFields& Fields() const override { return core_.fields; }
    bool Closed() const override { return core_.Closed(); }
    const std::optional<LinkClose>& Closing() const override { return core_.Closing(); }

private:
    enum class AfterPause { apPollAgain, apFinishEchoStep };

    void RaiseRxChar(LinkTime now);
    void SendPoll(LinkTime now);
    void HandlePollAnswer(LinkTime now);
    void SendRecordFrame(FrameKind kind);
    void HandleEchoByte(LinkTime now);
    void RejectAndPollLater(LinkTime now);
    void FinishEchoStep(LinkTime now);
    void EndPause(LinkTime now);
    void Pause(AfterPause then, LinkTime now);
    bool Waiting() const;
    SessionCore::StepRunning Running() const;

    SessionCore core_;
    TransferUnit& unit_;
    std::vector<std::string> lines_;
    std::optional<LinkTime> next_poll_; // the poll timer, while it runs
    LinkTime pause_end_{0};
    AfterPause after_pause_ = AfterPause::apPollAgain;
};

} // namespace instrument_link
