// A session and the simulator on one virtual clock, every byte on the line recorded.
#include "link/simulated_link.h"

#include <algorithm>
#include <cstdio>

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

SimulatedLink::SimulatedLink(ReceiveSession& session, InstrumentSimulator& instrument,
                             SimulatedLinkOptions options)
    : SimulatedLink(SessionRef(&session), instrument, options) {}

SimulatedLink::SimulatedLink(SendSession& session, InstrumentSimulator& instrument,
                             SimulatedLinkOptions options)
    : SimulatedLink(SessionRef(&session), instrument, options) {}

SimulatedLink::SimulatedLink(SessionRef session, InstrumentSimulator& instrument,
                             SimulatedLinkOptions options)
    : session_(session), instrument_(instrument), options_(options) {}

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
    OnSession([&](auto& session) { session.Start(now_); });
    instrument_.Start(now_);
    CarryOutActions(now_);
}

bool SimulatedLink::SessionClosed() const {
    return OnSession([](const auto& session) { return session.Closed(); });
}

std::optional<LinkClose> SimulatedLink::Closing() const {
    return OnSession([](const auto& session) { return session.Closing(); });
}

std::optional<LinkTime> SimulatedLink::NextTime() const {
    std::optional<LinkTime> next;
    if (!SessionClosed())
        KeepEarlier(next, OnSession([](const auto& session) { return session.NextDeadline(); }));
    KeepEarlier(next, instrument_.NextDeadline());
    if (!in_flight_.empty())
        KeepEarlier(next, in_flight_.front().arrival);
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
        if (SessionClosed() && in_flight_.empty())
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

bool SimulatedLink::StepOnce(LinkTime now) {
    bool progressed = false;
    if (!SessionClosed()) {
        std::optional<LinkTime> deadline =
            OnSession([](const auto& session) { return session.NextDeadline(); });
        if (deadline && *deadline <= now) {
            OnSession([&](auto& session) { session.HandleDeadline(now); });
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
        OnSession([&](auto& session) {
            if (kind == EventKind::evCancel)
                session.PressCancel(now);
            else if (kind == EventKind::evLineError)
                session.ReportLineError(now);
            else
                session.ReportPortFailure(now);
        });
        CarryOutActions(now);
        progressed = true;
    }
    instrument_.HandleDeadline(now); // a retry due now schedules its bytes before they are taken
    std::vector<std::uint8_t> from_instrument = instrument_.TakeDueBytes(now);
    if (!from_instrument.empty()) {
        for (std::uint8_t byte : from_instrument)
            line_.push_back({now, Sender::sdInstrument, byte});
        OnSession([&](auto& session) { session.ReceiveBytes(from_instrument, now); });
        CarryOutActions(now);
        progressed = true;
    }
    std::vector<std::uint8_t> from_computer;
    while (!in_flight_.empty() && in_flight_.front().arrival <= now) {
        from_computer.push_back(in_flight_.front().byte);
        line_.push_back({now, Sender::sdComputer, in_flight_.front().byte});
        in_flight_.erase(in_flight_.begin());
    }
    if (!from_computer.empty()) {
        instrument_.ReceiveBytes(from_computer, now);
        progressed = true;
    }
    return progressed;
}

void SimulatedLink::CarryOutActions(LinkTime now) {
    std::vector<LinkAction> actions =
        OnSession([](auto& session) { return session.TakeActions(); });
    for (LinkAction& action : actions) {
        if (action.kind == ActionKind::akWrite)
            Transmit(action.bytes, now);
        else if (action.kind == ActionKind::akPurge && action.queues != PurgeQueues::pqInput)
            PurgeOutput(now);
        else if (action.kind == ActionKind::akClose)
            closed_at_ = now;
        actions_.push_back({now, std::move(action)});
    }
}

void SimulatedLink::Transmit(std::span<const std::uint8_t> bytes, LinkTime now) {
    for (std::uint8_t byte : bytes) {
        InFlight flight{Microseconds(now), Microseconds(now), now, byte};
        if (options_.computer_baud > 0) {
            flight.start_us = std::max(Microseconds(now), transmitter_free_us_);
            flight.end_us = flight.start_us + kBitsPerByte * 1000000 / options_.computer_baud;
            flight.arrival = LinkTime{(flight.end_us + 999) / 1000};
            transmitter_free_us_ = flight.end_us;
        }
        in_flight_.push_back(flight);
    }
}

// Bytes still waiting in the output queue are dropped; a byte already going out is not.
void SimulatedLink::PurgeOutput(LinkTime now) {
    long long now_us = Microseconds(now);
    std::erase_if(in_flight_,
                  [now_us](const InFlight& flight) { return flight.start_us > now_us; });
    transmitter_free_us_ = in_flight_.empty() ? now_us : std::max(now_us, in_flight_.back().end_us);
}

std::string FormatLine(const std::vector<LineByte>& line) {
    std::string text;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const LineByte& byte = line[index];
        bool same_run =
            index > 0 && line[index - 1].time == byte.time && line[index - 1].from == byte.from;
        char part[32];
        if (same_run)
            std::snprintf(part, sizeof part, " %02X", byte.byte);
        else
            std::snprintf(part, sizeof part, "%s%lld %c %02X", index > 0 ? "\n" : "",
                          static_cast<long long>(byte.time.count()),
                          byte.from == Sender::sdComputer ? 'C' : 'I', byte.byte);
        text += part;
    }
    return text;
}

} // namespace instrument_link
