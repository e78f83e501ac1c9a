// Names of the ways a transfer ends.
#include "link/link_action.h"

namespace instrument_link {

const char* CloseReasonName(CloseReason reason) {
    switch (reason) {
    case CloseReason::crEndByte:
        return "end-byte";
    case CloseReason::crSendComplete:
        return "send-complete";
    case CloseReason::crCancelled:
        return "cancelled";
    case CloseReason::crLineError:
        return "line-error";
    case CloseReason::crPortFailure:
        return "port-failure";
    case CloseReason::crPointNotSendable:
        return "point-not-sendable";
    }
    return "unknown";
}

} // namespace instrument_link
