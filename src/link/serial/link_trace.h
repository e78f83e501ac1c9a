// What the drivers report for a trace: every byte in each direction, every purge, every change
// of the protocol state and everything the port refused, each with the time it happened. The
// drivers only report; the command-line tool writes the log.
#pragma once

#include "link/instrument_simulator.h"
#include "link/link_action.h"
#include "link/serial/link_clock.h"
#include "link/transfer_fields.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace instrument_link {

enum class TraceKind {
    tkReceived, // bytes read from the port
    tkSent,     // bytes written to the port
    tkPurged,   // queues purged
    tkState,    // the protocol state, the record count or the status changed
    tkNote,     // a setting the port refused, a port error, the port opened or closed
};

struct TraceEvent {
    std::chrono::microseconds time{0}; // on the driver's clock
    TraceKind kind = TraceKind::tkNote;
    std::vector<std::uint8_t> bytes; // tkReceived, tkSent
    std::string text;                // the other kinds (UTF-8)
};

using TraceHook = std::function<void(const TraceEvent&)>;

// One line without its line end: the time in seconds with microseconds, a word for the kind
// ("rx", "tx", "purge", "state", "note") and the hex bytes or the text, e.g.
// "    1.204311 rx AA" or "    1.204372 state lsReadBody".
std::string FormatTraceEvent(const TraceEvent& event);

const char* LinkStateName(LinkState state);
const char* InstrumentStateName(InstrumentState state);
// "input", "output", "input+output".
const char* PurgeQueuesName(PurgeQueues queues);

// A trace hook and the clock that stamps its events; silent while no hook is set.
class LinkTracer {
public:
    explicit LinkTracer(const LinkClock& clock) : clock_(clock) {}
    void SetHook(TraceHook hook) { hook_ = std::move(hook); }
    bool Enabled() const { return static_cast<bool>(hook_); }

    void Bytes(TraceKind kind, std::span<const std::uint8_t> bytes) const;
    void Text(TraceKind kind, std::string text) const;

private:
    const LinkClock& clock_;
    TraceHook hook_;
};

} // namespace instrument_link
