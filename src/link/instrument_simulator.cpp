// The instrument's side of the receive and send exchanges, with its faults.
#include "link/instrument_simulator.h"

#include "common/text.h"
#include "pointbook/point_line.h"
#include "records/coordinate_record.h"
#include "records/record_header.h"

#include <algorithm>

namespace instrument_link {
namespace {

constexpr std::uint8_t kGarbageByte = 0x55; // opens no record and answers no poll
constexpr LinkTime kGarbageLead{50};
constexpr long long kBitsPerByte = 10; // start bit, 8 data bits, stop bit

std::string PaddedField(std::string_view text, std::size_t width) {
    std::string field(common::CutBytes(text, width));
    field.resize(width, ' ');
    return field;
}

// A frame as the instrument keeps it: a coordinate frame decoded like a received record, a
// text frame cut at its columns.
std::string ReadFrame(const std::vector<std::uint8_t>& frame) {
    if (frame.size() == records::kCoordinateFrameLength)
        return records::DecodeCoordinateRecord(frame);
    std::string_view text(reinterpret_cast<const char*>(frame.data()), frame.size());
    auto field = [&](std::size_t offset, std::size_t width) {
        return common::Trim(text.substr(offset, width));
    };
    return pointbook::MakePointLine(field(0, 8), field(8, 8), field(16, 11), field(27, 11),
                                    field(38, 11));
}

} // namespace

std::optional<ServedRecord> MakeCoordinateRecord(std::string_view point_line) {
    ServedRecord record;
    record.header = records::RecordHeaderTable[records::RECORD_COORD].header;
    record.body.assign(records::kCoordinateFrameLength, 0);
    if (!records::EncodeCoordinateFrame(point_line, record.body).Written())
        return std::nullopt;
    return record;
}

ServedRecord MakeCoordinateTextRecord(std::string_view name, std::string_view code,
                                      std::string_view n, std::string_view e, std::string_view z) {
    std::string text = PaddedField(name, 8) + "," + PaddedField(code, 8) + "," +
                       PaddedField(n, 11) + "," + PaddedField(e, 11) + "," + PaddedField(z, 11);
    ServedRecord record;
    record.header = records::RecordHeaderTable[records::RECORD_COORD_TEXT].header;
    record.body.assign(text.begin(), text.end());
    return record;
}

ServedRecord MakeRawRecord(int record_type, std::span<const std::uint8_t> body) {
    const records::RecordHeader& entry =
        records::RecordHeaderTable[static_cast<std::size_t>(record_type)];
    ServedRecord record;
    record.header = entry.header;
    record.body.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(
                                                        std::min(body.size(), entry.body_length)));
    record.body.resize(entry.body_length, 0);
    return record;
}

InstrumentSimulator InstrumentSimulator::Serving(std::vector<ServedRecord> records,
                                                 SimulatorOptions options) {
    InstrumentSimulator simulator(Role::rlServe, options);
    simulator.records_ = std::move(records);
    return simulator;
}

InstrumentSimulator InstrumentSimulator::Accepting(std::vector<FrameAnswer> answers,
                                                   SimulatorOptions options) {
    InstrumentSimulator simulator(Role::rlAccept, options);
    simulator.answers_ = std::move(answers);
    return simulator;
}

const Fault* InstrumentSimulator::FindFault(FaultKind kind) const {
    for (const Fault& fault : faults_)
        if (fault.kind == kind && fault.record == index_ && attempt_ < fault.attempts)
            return &fault;
    return nullptr;
}

void InstrumentSimulator::Schedule(std::span<const std::uint8_t> bytes, LinkTime at) {
    for (std::uint8_t byte : bytes) {
        LinkTime due = at;
        if (options_.baud > 0) {
            long long start_us = std::max<long long>(at.count() * 1000, transmitter_free_us_);
            transmitter_free_us_ = start_us + kBitsPerByte * 1000000 / options_.baud;
            due = LinkTime{(transmitter_free_us_ + 999) / 1000};
        }
        auto position = std::upper_bound(
            outgoing_.begin(), outgoing_.end(), due,
            [](LinkTime time, const TimedByte& queued) { return time < queued.due; });
        outgoing_.insert(position, TimedByte{due, byte});
    }
}

LinkTime InstrumentSimulator::LastScheduled(LinkTime now) const {
    return outgoing_.empty() ? now : std::max(now, outgoing_.back().due);
}

void InstrumentSimulator::Start(LinkTime now) {
    if (state_ != InstrumentState::isIdle)
        return;
    if (role_ == Role::rlAccept) {
        state_ = InstrumentState::isAwaitPoll;
        return;
    }
    SendNextOrEnd(now);
}

void InstrumentSimulator::SendNextOrEnd(LinkTime now) {
    LinkTime at = now + options_.answer_delay;
    if (static_cast<std::size_t>(index_) < records_.size()) {
        SendHeader(at);
        return;
    }
    const std::uint8_t end = LINK_END;
    Schedule(std::span(&end, 1), at);
    state_ = InstrumentState::isDone;
    retry_at_.reset();
}

void InstrumentSimulator::SendHeader(LinkTime at) {
    const ServedRecord& record = records_[static_cast<std::size_t>(index_)];
    if (const Fault* silence = FindFault(FaultKind::fkSilence))
        at += silence->delay;
    if (FindFault(FaultKind::fkGarbage)) {
        Schedule(std::span(&kGarbageByte, 1), at);
        at += kGarbageLead;
    }
    std::vector<std::uint8_t> bytes{record.header};
    if (FindFault(FaultKind::fkBurst) && !record.body.empty())
        bytes.push_back(record.body.front());
    Schedule(bytes, at);
    state_ = InstrumentState::isAwaitReady;
    retry_at_ = LastScheduled(at) + options_.retry_after;
}

void InstrumentSimulator::SendBody(LinkTime now) {
    const ServedRecord& record = records_[static_cast<std::size_t>(index_)];
    LinkTime at = now + options_.answer_delay;
    if (FindFault(FaultKind::fkInstantAnswer))
        at = now;
    if (const Fault* late = FindFault(FaultKind::fkLateBody))
        at = now + late->delay;
    std::vector<std::uint8_t> bytes = record.body;
    if (const Fault* short_body = FindFault(FaultKind::fkStopShort)) {
        bytes.resize(std::min(short_body->count, bytes.size()));
    } else {
        std::uint8_t checksum = records::RecordChecksum(record.body);
        if (FindFault(FaultKind::fkWrongChecksum))
            ++checksum;
        bytes.push_back(checksum);
    }
    if (FindFault(FaultKind::fkTrailingByte))
        bytes.push_back(kGarbageByte);
    Schedule(bytes, at);
    state_ = InstrumentState::isAwaitVerdict;
    retry_at_ = LastScheduled(at) + options_.retry_after;
}

void InstrumentSimulator::ReceiveBytes(std::span<const std::uint8_t> bytes, LinkTime now) {
    HandleDeadline(now);
    // Like the instrument, it does not listen while it is still sending.
    if (!outgoing_.empty() && outgoing_.back().due > now)
        return;
    for (std::uint8_t byte : bytes) {
        if (role_ == Role::rlServe)
            HandleServeByte(byte, now);
        else
            HandleAcceptByte(byte, now);
    }
}

void InstrumentSimulator::HandleServeByte(std::uint8_t byte, LinkTime now) {
    if (state_ == InstrumentState::isDone)
        return;
    if (byte == LINK_END) { // the computer gave up
        state_ = InstrumentState::isDone;
        retry_at_.reset();
        return;
    }
    // A LINK_READY heard before its header has gone out answers nothing it sent (a stray or
    // doubled byte); taking it would send the body ahead of the header.
    if (state_ == InstrumentState::isAwaitReady && byte == LINK_READY && outgoing_.empty()) {
        SendBody(now);
        return;
    }
    if (state_ != InstrumentState::isAwaitVerdict)
        return;
    if (byte == LINK_ACK) {
        if (FindFault(FaultKind::fkLostAck))
            return; // unheard: the retry sends the record again
        ++acknowledged_;
        ++index_;
        attempt_ = 0;
        SendNextOrEnd(now);
    } else if (byte == LINK_NAK) {
        ++attempt_;
        SendHeader(now + options_.answer_delay);
    }
}

void InstrumentSimulator::HandleAcceptByte(std::uint8_t byte, LinkTime now) {
    switch (state_) {
    case InstrumentState::isAwaitPoll:
        if (byte == LINK_POLL)
            AnswerPoll(now);
        else if (byte == LINK_END)
            state_ = InstrumentState::isDone;
        break;
    case InstrumentState::isAwaitFrame:
        frame_.push_back(byte);
        retry_at_ = now + options_.retry_after;
        if (frame_.size() == frame_length_)
            EchoFrame(now);
        break;
    case InstrumentState::isAwaitVerdict:
        if (byte == LINK_ACK) {
            accepted_.push_back({frame_, ReadFrame(frame_)});
            ++index_;
            attempt_ = 0;
            silent_until_.reset();
            state_ = InstrumentState::isAwaitPoll;
        } else if (byte == LINK_NAK) {
            ++attempt_;
            state_ = InstrumentState::isAwaitPoll;
        } else if (byte == LINK_END) {
            state_ = InstrumentState::isDone;
        } else if (byte == LINK_POLL) {
            state_ = InstrumentState::isAwaitPoll;
            AnswerPoll(now);
        }
        break;
    default:
        break;
    }
}

void InstrumentSimulator::AnswerPoll(LinkTime now) {
    if (const Fault* silence = FindFault(FaultKind::fkSilence)) {
        if (!silent_until_)
            silent_until_ = now + silence->delay;
        if (now < *silent_until_)
            return;
    }
    FrameAnswer answer = FrameAnswer::faCoordinate;
    if (!answers_.empty())
        answer = answers_[std::min(static_cast<std::size_t>(index_), answers_.size() - 1)];
    auto byte = static_cast<std::uint8_t>(answer);
    LinkTime at = FindFault(FaultKind::fkInstantAnswer) ? now : now + options_.answer_delay;
    if (FindFault(FaultKind::fkGarbage)) {
        Schedule(std::span(&kGarbageByte, 1), at);
        ++attempt_;
        return; // a spoiled answer: the instrument waits for the next poll
    }
    if (FindFault(FaultKind::fkBurst)) {
        const std::uint8_t twice[] = {byte, byte};
        Schedule(twice, at);
        ++attempt_;
        return;
    }
    Schedule(std::span(&byte, 1), at);
    frame_.clear();
    frame_length_ = answer == FrameAnswer::faCoordinate ? records::kCoordinateFrameLength
                                                        : records::kTextFrameLength;
    state_ = InstrumentState::isAwaitFrame;
    retry_at_ = at + options_.retry_after;
}

void InstrumentSimulator::EchoFrame(LinkTime now) {
    std::uint8_t echo = records::RecordChecksum(frame_);
    if (FindFault(FaultKind::fkWrongEcho))
        ++echo;
    Schedule(std::span(&echo, 1), now + options_.answer_delay);
    state_ = InstrumentState::isAwaitVerdict;
    retry_at_.reset();
}

void InstrumentSimulator::HandleDeadline(LinkTime now) {
    if (!retry_at_ || *retry_at_ > now)
        return;
    retry_at_.reset();
    if (role_ == Role::rlAccept) {
        // The computer gives up on a point it cannot frame by sending LINK_END where the frame
        // would start, and nothing after it. A changed first frame byte may read the same, so
        // only a lone LINK_END with the rest of the frame missing ends the exchange.
        if (state_ == InstrumentState::isAwaitFrame && frame_.size() == 1 &&
            frame_.front() == LINK_END) {
            frame_.clear();
            state_ = InstrumentState::isDone;
            return;
        }
        // A frame that stopped coming: wait for the next poll.
        frame_.clear();
        state_ = InstrumentState::isAwaitPoll;
        return;
    }
    if (state_ == InstrumentState::isAwaitReady || state_ == InstrumentState::isAwaitVerdict) {
        ++attempt_;
        SendHeader(now);
    }
}

std::optional<LinkTime> InstrumentSimulator::NextDeadline() const {
    std::optional<LinkTime> next = retry_at_;
    if (!outgoing_.empty() && (!next || outgoing_.front().due < *next))
        next = outgoing_.front().due;
    return next;
}

std::vector<std::uint8_t> InstrumentSimulator::TakeDueBytes(LinkTime now) {
    std::vector<std::uint8_t> due;
    auto end = std::find_if(outgoing_.begin(), outgoing_.end(),
                            [now](const TimedByte& queued) { return queued.due > now; });
    for (auto it = outgoing_.begin(); it != end; ++it)
        due.push_back(it->byte);
    outgoing_.erase(outgoing_.begin(), end);
    return due;
}

} // namespace instrument_link
