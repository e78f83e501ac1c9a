// Trace events and their one-line form.
#include "link/serial/link_trace.h"

#include <cstdio>

namespace instrument_link {
namespace {

const char* KindWord(TraceKind kind) {
    switch (kind) {
    case TraceKind::tkReceived:
        return "rx";
    case TraceKind::tkSent:
        return "tx";
    case TraceKind::tkPurged:
        return "purge";
    case TraceKind::tkState:
        return "state";
    case TraceKind::tkNote:
        break;
    }
    return "note";
}

} // namespace

std::string FormatTraceEvent(const TraceEvent& event) {
    const long long micros = event.time.count();
    char head[48];
    std::snprintf(head, sizeof head, "%5lld.%06lld %s", micros / 1000000, micros % 1000000,
                  KindWord(event.kind));
    std::string line = head;
    if (event.kind == TraceKind::tkReceived || event.kind == TraceKind::tkSent) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (std::uint8_t byte : event.bytes) {
            line += ' ';
            line += kDigits[byte >> 4];
            line += kDigits[byte & 0x0F];
        }
        return line;
    }
    line += ' ';
    line += event.text;
    return line;
}

const char* LinkStateName(LinkState state) {
    switch (state) {
    case LinkState::lsIdle:
        return "lsIdle";
    case LinkState::lsAwaitHeader:
        return "lsAwaitHeader";
    case LinkState::lsAwaitPollAnswer:
        return "lsAwaitPollAnswer";
    case LinkState::lsAwaitEcho:
        return "lsAwaitEcho";
    case LinkState::lsReadBody:
        return "lsReadBody";
    case LinkState::lsPause:
        return "lsPause";
    }
    return "?";
}

const char* InstrumentStateName(InstrumentState state) {
    switch (state) {
    case InstrumentState::isIdle:
        return "isIdle";
    case InstrumentState::isAwaitReady:
        return "isAwaitReady";
    case InstrumentState::isAwaitVerdict:
        return "isAwaitVerdict";
    case InstrumentState::isAwaitPoll:
        return "isAwaitPoll";
    case InstrumentState::isAwaitFrame:
        return "isAwaitFrame";
    case InstrumentState::isDone:
        return "isDone";
    }
    return "?";
}

const char* PurgeQueuesName(PurgeQueues queues) {
    switch (queues) {
    case PurgeQueues::pqInput:
        return "input";
    case PurgeQueues::pqOutput:
        return "output";
    case PurgeQueues::pqBoth:
        break;
    }
    return "input+output";
}

void LinkTracer::Bytes(TraceKind kind, std::span<const std::uint8_t> bytes) const {
    if (hook_)
        hook_(TraceEvent{clock_.NowMicroseconds(), kind, {bytes.begin(), bytes.end()}, {}});
}

void LinkTracer::Text(TraceKind kind, std::string text) const {
    if (hook_)
        hook_(TraceEvent{clock_.NowMicroseconds(), kind, {}, std::move(text)});
}

} // namespace instrument_link
