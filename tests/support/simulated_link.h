// A session and the instrument simulator joined back to back on a virtual clock: a 20-second
// timeout costs no real time, and every byte on the line is kept with its time and direction.
// The line may be faulty: a filter for each direction changes, drops, doubles or delays what
// one side sends. The tests' own: the program never joins the two sides.
#pragma once

#include "link/instrument_simulator.h"
#include "link/link_action.h"
#include "link/transfer_session.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace instrument_link {

enum class Sender { sdComputer, sdInstrument };

struct LineByte {
    LinkTime time; // when it arrived at the other end
    Sender from;
    std::uint8_t byte;
};

// The bytes on their way from one side to the other, in arrival order. What a faulty line makes
// of a byte (changed, doubled, added) counts as a fault when it arrives; a byte it loses counts
// at once.
class LineWire {
public:
    enum class Made { mdAsSent, mdByFault };

    // `baud` 0: a byte arrives when it is put; else it goes out after the bytes before it,
    // 10 bits each, and arrives with its last bit.
    explicit LineWire(int baud = 0) : baud_(baud) {}

    // `byte` handed to the line at `at`.
    void Put(LinkTime at, std::uint8_t byte, Made made = Made::mdAsSent);
    void Lose() { ++faults_; }
    // The sender purged its output queue at `now`: bytes not yet going out are dropped.
    void Purge(LinkTime now);

    std::optional<LinkTime> NextArrival() const;
    // The bytes that have arrived by `now`, in order.
    std::vector<std::uint8_t> TakeArrived(LinkTime now);
    bool Empty() const { return bytes_.empty(); }
    // Faults that have reached the other side so far.
    long long Faults() const { return faults_; }

private:
    struct InFlight {
        long long start_us; // transmission start: a purge drops the byte before it
        long long end_us;
        LinkTime arrival;
        std::uint8_t byte;
        Made made;
    };
    int baud_;
    std::vector<InFlight> bytes_;
    long long transmitter_free_us_ = 0;
    long long faults_ = 0;
};

// What the line does to the bytes one side sent at one time: it puts them on the wire, changed,
// dropped, doubled or late as it likes. Empty: delivered as sent.
using LineFilter =
    std::function<void(const std::vector<std::uint8_t>& sent, LinkTime now, LineWire& wire)>;

struct SimulatedLinkOptions {
    int computer_baud = 0; // 0: the computer's writes arrive at once; else 10 bits per byte
};

class SimulatedLink {
public:
    // Both sides are the caller's and outlive the link.
    SimulatedLink(TransferSession& session, InstrumentSimulator& instrument,
                  SimulatedLinkOptions options = {});

    // Makes the line faulty, before the link starts: each filter gets what one side sends.
    void FilterLine(LineFilter from_instrument, LineFilter from_computer) {
        from_instrument_ = std::move(from_instrument);
        from_computer_ = std::move(from_computer);
    }
    // Sees the actions of every session call, possibly none, as they are carried out.
    void WatchActions(std::function<void(const std::vector<LinkAction>&)> watch) {
        watch_actions_ = std::move(watch);
    }
    // Sees the bytes the instrument hears, right after it has heard them.
    void WatchInstrumentHearing(std::function<void(const std::vector<std::uint8_t>&)> watch) {
        watch_hearing_ = std::move(watch);
    }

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
    // The line towards the computer, for bytes the line makes up (noise).
    LineWire& ToComputer() { return to_computer_; }
    // Faults of a faulty line that have reached either side so far.
    long long Faults() const { return to_computer_.Faults() + to_instrument_.Faults(); }

private:
    enum class EventKind { evCancel, evLineError, evPortFailure };
    struct Event {
        LinkTime at;
        EventKind kind;
    };

    std::optional<LinkTime> NextTime() const;
    void StepAt(LinkTime now);
    bool StepOnce(LinkTime now);
    void CarryOutActions(LinkTime now);
    void Put(const LineFilter& filter, const std::vector<std::uint8_t>& bytes, LinkTime now,
             LineWire& wire);

    TransferSession& session_;
    InstrumentSimulator& instrument_;
    bool started_ = false;
    LinkTime now_{0};
    std::vector<Event> events_;
    LineWire to_instrument_; // the computer's bytes on their way
    LineWire to_computer_;   // the instrument's bytes on their way
    std::vector<LineByte> line_;
    std::vector<TimedAction> actions_;
    std::optional<LinkTime> closed_at_;
    LineFilter from_instrument_;
    LineFilter from_computer_;
    std::function<void(const std::vector<LinkAction>&)> watch_actions_;
    std::function<void(const std::vector<std::uint8_t>&)> watch_hearing_;
};

} // namespace instrument_link
