// What a session asks its driver to do: write bytes, purge port queues, close the transfer.
// The driver carries the actions out in the order given, at the time of the call that made them.
#pragma once

#include "link/link_protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace instrument_link {

enum class PurgeQueues { pqInput, pqOutput, pqBoth };

enum class CloseReason {
    crEndByte,          // the instrument sent LINK_END: the receive is complete
    crSendComplete,     // every line was accepted and LINK_END sent
    crCancelled,        // the user's cancel
    crLineError,        // the port reported a line error (framing, overrun, parity)
    crPortFailure,      // a port operation failed (the device went away, a write failed)
    crPointNotSendable, // a line has no coordinate frame; LINK_END was sent instead
};

struct LinkClose {
    CloseReason reason = CloseReason::crCancelled;
    // crPointNotSendable: the point name of the refused line, and the coordinate's text
    // (content bytes, GB2312, as the line holds them).
    std::string point_name;
    std::string refused_text;
    // How long the window keeps showing its final status before it starts to close (after a
    // completed send and after a port error); the window's own close wait comes on top.
    LinkTime hold{0};
};

// A close for `reason` with no point named.
inline LinkClose CloseFor(CloseReason reason, LinkTime hold = LinkTime{0}) {
    LinkClose close;
    close.reason = reason;
    close.hold = hold;
    return close;
}

enum class ActionKind { akWrite, akPurge, akClose };

struct LinkAction {
    ActionKind kind = ActionKind::akWrite;
    std::vector<std::uint8_t> bytes;          // akWrite: one write of these bytes
    PurgeQueues queues = PurgeQueues::pqBoth; // akPurge
    LinkClose close;                          // akClose: the last action of a session
};

// A stable ASCII name for logs and the command line: "end-byte", "send-complete", "cancelled",
// "line-error", "port-failure", "point-not-sendable".
const char* CloseReasonName(CloseReason reason);

} // namespace instrument_link
