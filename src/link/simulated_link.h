// A session and the instrument simulator joined back to back on a virtual clock: a 20-second
// timeout costs no real time, and every byte on the line is kept with its time and direction.
// For tests, fuzzers and benchmarks.
#pragma once

#include "link/instrument_simulator.h"
#include "link/link_action.h"
#include "link/receive_session.h"
#include "link/send_session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace instrument_link {

enum class Sender { sdComputer, sdInstrument };

struct LineByte {
    LinkTime time; // when it arrived at the other end
    Sender from;
    std::uint8_t byte;
};

struct SimulatedLinkOptions {
    int computer_baud = 0; // 0: the computer's writes arrive at once; else 10 bits per byte
};

class SimulatedLink {
public:
    // Both sides are the caller's and outlive the link.
    SimulatedLink(ReceiveSession& session, InstrumentSimulator& instrument,
                  SimulatedLinkOptions options = {});
    SimulatedLink(SendSession& session, InstrumentSimulator& instrument,
                  SimulatedLinkOptions options = {});

    // Events for the session at a given time (handled before the bytes arriving then).
    void PressCancelAt(LinkTime at);
    void ReportLineErrorAt(LinkTime at);
    void ReportPortFailureAt(LinkTime at);

    // Starts both sides at time 0 (the first call of Run* does it).
    void Start();
    // Runs everything due up to and including `until`; the clock then stands at `until`.
    void RunUntil(LinkTime until);
    // Runs until the session has closed and its last bytes have arrived, or until `limit`.
    // Answers whether it closed.
    bool RunToClose(LinkTime limit = LinkTime{600000});

    LinkTime Now() const { return now_; }
    const std::vector<LineByte>& Line() const { return line_; }
    // The actions the session left, in order, with the time each was carried out.
    struct TimedAction {
        LinkTime time;
        LinkAction action;
    };
    const std::vector<TimedAction>& Actions() const { return actions_; }
    std::optional<LinkClose> Closing() const;
    std::optional<LinkTime> ClosedAt() const { return closed_at_; }

private:
    using SessionRef = std::variant<ReceiveSession*, SendSession*>;
    enum class EventKind { evCancel, evLineError, evPortFailure };
    struct Event {
        LinkTime at;
        EventKind kind;
    };
    struct InFlight {
        long long start_us; // transmission start: a purge of the output queue drops it before
        long long end_us;
        LinkTime arrival;
        std::uint8_t byte;
    };

    SimulatedLink(SessionRef session, InstrumentSimulator& instrument,
                  SimulatedLinkOptions options);
    template <typename Call> auto OnSession(Call call) const {
        return std::visit([&](auto* session) { return call(*session); }, session_);
    }
    std::optional<LinkTime> NextTime() const;
    void StepAt(LinkTime now);
    bool StepOnce(LinkTime now);
    void CarryOutActions(LinkTime now);
    void Transmit(std::span<const std::uint8_t> bytes, LinkTime now);
    void PurgeOutput(LinkTime now);
    bool SessionClosed() const;

    SessionRef session_;
    InstrumentSimulator& instrument_;
    SimulatedLinkOptions options_;
    bool started_ = false;
    LinkTime now_{0};
    std::vector<Event> events_;
    std::vector<InFlight> in_flight_; // the computer's bytes on their way, in arrival order
    long long transmitter_free_us_ = 0;
    std::vector<LineByte> line_;
    std::vector<TimedAction> actions_;
    std::optional<LinkTime> closed_at_;
};

// The line as text, one row per run of bytes that arrived together from one side, for
// readable test failures: "100 C AA", "105 I BB", "110 C 0B FF 01 ...", every byte in hex.
std::string FormatLine(const std::vector<LineByte>& line);

} // namespace instrument_link
