// A session and the simulator on one virtual clock, every byte on the line recorded.
#include "support/simulated_link.h"

#include <algorithm>

namespace instrument_link {
namespace {

constexpr long long kBitsPerByte = 10;

long long Microseconds(LinkTime time) {
    return time.count() * 1000;
}

void KeepEarlier(std::optional<LinkTime>& earliest, std::optional<LinkTime> candidate) {
    if (candidate && (!earliest || *candidate < *earliest))
        earliest = candidate;
}

} // namespace

void LineWire::Put(LinkTime at, std::uint8_t byte, Made made) {
    InFlight flight{Microseconds(at), Microseconds(at), at, byte, made};
    if (baud_ > 0) {
        flight.start_us = std::max(Microseconds(at), transmitter_free_us_);
        flight.end_us = flight.start_us + kBitsPerByte * 1000000 / baud_;
        flight.arrival = LinkTime{(flight.end_us + 999) / 1000};
        transmitter_free_us_ = flight.end_us;
    }
    auto later = std::upper_bound(
        bytes_.begin(), bytes_.end(), flight.arrival,
        [](LinkTime arrival, const InFlight& queued) { return arrival < queued.arrival; });
    bytes_.insert(later, flight);
}

// Bytes still waiting in the output queue are dropped; a byte already going out is not.
void LineWire::Purge(LinkTime now) {
    long long now_us = Microseconds(now);
    std::erase_if(bytes_, [now_us](const InFlight& flight) { return flight.start_us > now_us; });
    transmitter_free_us_ = bytes_.empty() ? now_us : std::max(now_us, bytes_.back().end_us);
}

std::optional<LinkTime> LineWire::NextArrival() const {
    if (bytes_.empty())
        return std::nullopt;
    return bytes_.front().arrival;
}

std::vector<std::uint8_t> LineWire::TakeArrived(LinkTime now) {
    auto end = std::find_if(bytes_.begin(), bytes_.end(),
                            [now](const InFlight& flight) { return flight.arrival > now; });
    std::vector<std::uint8_t> arrived;
    arrived.reserve(static_cast<std::size_t>(end - bytes_.begin()));
    for (auto flight = bytes_.begin(); flight != end; ++flight) {
        arrived.push_back(flight->byte);
        faults_ += flight->made == Made::mdByFault;
    }
    bytes_.erase(bytes_.begin(), end);
    return arrived;
}

SimulatedLink::SimulatedLink(TransferSession& session, InstrumentSimulator& instrument,
                             SimulatedLinkOptions options)
    : session_(session), instrument_(instrument), to_instrument_(options.computer_baud) {}

void SimulatedLink::PressCancelAt(LinkTime at) {
    events_.push_back({at, EventKind::evCancel});
}
void SimulatedLink::ReportLineErrorAt(LinkTime at) {
    events_.push_back({at, EventKind::evLineError});
}
void SimulatedLink::ReportPortFailureAt(LinkTime at) {
    events_.push_back({at, EventKind::evPortFailure});
}

void SimulatedLink::Start() {
    if (started_)
        return;
    started_ = true;
    session_.Start(now_);
    instrument_.Start(now_);
    CarryOutActions(now_);
}

std::optional<LinkClose> SimulatedLink::Closing() const {
    return session_.Closing();
}

std::optional<LinkTime> SimulatedLink::NextTime() const {
    std::optional<LinkTime> next;
    if (!session_.Closed())
        KeepEarlier(next, session_.NextDeadline());
    KeepEarlier(next, instrument_.NextDeadline());
    KeepEarlier(next, to_computer_.NextArrival());
    KeepEarlier(next, to_instrument_.NextArrival());
    for (const Event& event : events_)
        KeepEarlier(next, event.at);
    return next;
}

void SimulatedLink::RunUntil(LinkTime until) {
    Start();
    for (;;) {
        std::optional<LinkTime> next = NextTime();
        if (!next || *next > until)
            break;
        now_ = std::max(now_, *next);
        StepAt(now_);
    }
    now_ = std::max(now_, until);
}

bool SimulatedLink::RunToClose(LinkTime limit) {
    Start();
    for (;;) {
        if (session_.Closed() && to_instrument_.Empty())
            return true;
        std::optional<LinkTime> next = NextTime();
        if (!next || *next > limit)
            return false;
        now_ = std::max(now_, *next);
        StepAt(now_);
    }
}

// Everything due at `now`, until an answer sent at once has been heard as well.
void SimulatedLink::StepAt(LinkTime now) {
    while (StepOnce(now)) {
    }
}

// One round in a fixed order: the session's deadline, the events, the instrument's deadline and
// bytes, their arrival at the computer, then the computer's bytes arriving at the instrument.
bool SimulatedLink::StepOnce(LinkTime now) {
    bool progressed = false;
    if (!session_.Closed()) {
        std::optional<LinkTime> deadline = session_.NextDeadline();
        if (deadline && *deadline <= now) {
            session_.HandleDeadline(now);
            CarryOutActions(now);
            progressed = true;
        }
    }
    for (auto event = events_.begin(); event != events_.end();) {
        if (event->at > now) {
            ++event;
            continue;
        }
        EventKind kind = event->kind;
        event = events_.erase(event);
        if (kind == EventKind::evCancel)
            session_.PressCancel(now);
        else if (kind == EventKind::evLineError)
            session_.ReportLineError(now);
        else
            session_.ReportPortFailure(now);
        CarryOutActions(now);
        progressed = true;
    }
    instrument_.HandleDeadline(now); // a retry due now schedules its bytes before they are taken
    std::vector<std::uint8_t> from_instrument = instrument_.TakeDueBytes(now);
    if (!from_instrument.empty()) {
        Put(from_instrument_, from_instrument, now, to_computer_);
        progressed = true;
    }
    std::vector<std::uint8_t> to_computer = to_computer_.TakeArrived(now);
    if (!to_computer.empty()) {
        for (std::uint8_t byte : to_computer)
            line_.push_back({now, Sender::sdInstrument, byte});
        session_.ReceiveBytes(to_computer, now);
        CarryOutActions(now);
        progressed = true;
    }
    std::vector<std::uint8_t> to_instrument = to_instrument_.TakeArrived(now);
    if (!to_instrument.empty()) {
        for (std::uint8_t byte : to_instrument)
            line_.push_back({now, Sender::sdComputer, byte});
        instrument_.ReceiveBytes(to_instrument, now);
        if (watch_hearing_)
            watch_hearing_(to_instrument);
        progressed = true;
    }
    return progressed;
}

void SimulatedLink::CarryOutActions(LinkTime now) {
    std::vector<LinkAction> actions = session_.TakeActions();
    for (const LinkAction& action : actions) {
        if (action.kind == ActionKind::akWrite)
            Put(from_computer_, action.bytes, now, to_instrument_);
        else if (action.kind == ActionKind::akPurge && action.queues != PurgeQueues::pqInput)
            to_instrument_.Purge(now);
        else if (action.kind == ActionKind::akClose)
            closed_at_ = now;
    }
    if (watch_actions_)
        watch_actions_(actions);
    for (LinkAction& action : actions)
        actions_.push_back({now, std::move(action)});
}

void SimulatedLink::Put(const LineFilter& filter, const std::vector<std::uint8_t>& bytes,
                        LinkTime now, LineWire& wire) {
    if (filter) {
        filter(bytes, now, wire);
        return;
    }
    for (std::uint8_t byte : bytes)
        wire.Put(now, byte);
}

} // namespace instrument_link
