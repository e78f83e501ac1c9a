// The instrument's side of both exchanges as a state machine without I/O, for tests, benchmarks
// and the command line's simulate: it serves records (the computer receives) or accepts frames
// (the computer sends), with faults injected on demand and its output optionally paced at a
// baud rate. Fed bytes with the current time; its own bytes leave at the times it schedules.
#pragma once

#include "link/link_protocol.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace instrument_link {

// One record the instrument offers: its header byte and body (the checksum is added on the line).
struct ServedRecord {
    std::uint8_t header = 0;
    std::vector<std::uint8_t> body;
};

// A type 0 record of a point line (the coordinate frame's layout, byte 31 zero); nothing when
// the line's coordinates have no BCD encoding.
std::optional<ServedRecord> MakeCoordinateRecord(std::string_view point_line);
// A type 2 record: name, code, N, E, Z padded with blanks to 8, 8, 11, 11, 11 and joined by
// commas (53 bytes; longer fields are cut).
ServedRecord MakeCoordinateTextRecord(std::string_view name, std::string_view code,
                                      std::string_view n, std::string_view e, std::string_view z);
// A record of any type (0 to 7) with `body` as given, cut or zero-padded to the type's length.
ServedRecord MakeRawRecord(int record_type, std::span<const std::uint8_t> body);

enum class FaultKind {
    fkWrongChecksum, // serve: the checksum byte is one too high
    fkBurst,         // serve: the header goes out together with the first body byte;
                     // accept: the answer to a poll goes out twice at once
    fkGarbage,       // serve: a byte that opens no record, 50 ms before the header;
                     // accept: the answer to a poll is 0x55
    fkStopShort,     // serve: only `count` body bytes are sent, and no checksum
    fkLostAck,       // serve: the computer's LINK_ACK goes unheard; the record comes again
    fkWrongEcho,     // accept: the echo is the frame's checksum plus one
    fkSilence,       // serve: `delay` of silence before the record's header;
                     // accept: polls go unanswered for `delay` after the first poll of the record
    fkInstantAnswer, // serve: the body follows LINK_READY at once; accept: the answer follows
                     // the poll at once
    fkLateBody,      // serve: the body starts `delay` after LINK_READY
    fkTrailingByte,  // serve: one more byte (0x55) right after the checksum
};

struct Fault {
    FaultKind kind = FaultKind::fkWrongChecksum;
    int record = 0;   // the record (serve) or frame (accept) it applies to, from 0
    int attempts = 1; // it applies to this many tries of that record, from the first
    std::size_t count = 0;
    LinkTime delay{0};
};

struct SimulatorOptions {
    LinkTime answer_delay{5};   // from the byte heard to the first byte of the answer
    LinkTime retry_after{1000}; // serve: an unanswered header or record is sent again after this
    int baud = 0;               // 0: all bytes of a send leave at once; else 10 bits per byte
};

// What the instrument answers to a poll for a frame: LINK_READY or LINK_READY_TEXT.
enum class FrameAnswer : std::uint8_t { faCoordinate = 0xBB, faText = 0xB7 };

struct AcceptedFrame {
    std::vector<std::uint8_t> bytes; // the frame as it arrived (32 or 49 bytes)
    std::string point_line;          // the frame read back into a point line
};

enum class InstrumentState {
    isIdle,         // not started
    isAwaitReady,   // serve: header sent, waiting for LINK_READY
    isAwaitVerdict, // serve: body sent, waiting for LINK_ACK / LINK_NAK;
                    // accept: echo sent, waiting for LINK_ACK / LINK_NAK
    isAwaitPoll,    // accept: waiting for LINK_POLL
    isAwaitFrame,   // accept: collecting a 32- or 49-byte frame
    isDone,         // LINK_END sent or heard
};

class InstrumentSimulator {
public:
    // The instrument sends `records` in order, repeats one after LINK_NAK, then sends LINK_END.
    static InstrumentSimulator Serving(std::vector<ServedRecord> records,
                                       SimulatorOptions options = {});
    // The instrument takes frames: answers[k] for frame k (the last answer for later frames,
    // LINK_READY when empty), echoes checksums, keeps what the computer acknowledges.
    static InstrumentSimulator Accepting(std::vector<FrameAnswer> answers,
                                         SimulatorOptions options = {});

    void AddFault(Fault fault) { faults_.push_back(fault); }

    void Start(LinkTime now);
    // Bytes heard while some of its own bytes are due only later are ignored: it does not
    // listen while it is still sending.
    void ReceiveBytes(std::span<const std::uint8_t> bytes, LinkTime now);
    void HandleDeadline(LinkTime now);
    // The next time something is due: a byte to send or a retry.
    std::optional<LinkTime> NextDeadline() const;
    // The bytes whose time has come, oldest first; a paced byte is due when its last bit is out.
    std::vector<std::uint8_t> TakeDueBytes(LinkTime now);

    InstrumentState State() const { return state_; }
    // Done, and every byte sent.
    bool Ended() const { return state_ == InstrumentState::isDone && outgoing_.empty(); }
    const std::vector<AcceptedFrame>& Accepted() const { return accepted_; }
    // Serve: records acknowledged so far (a record acknowledged twice counts twice).
    int AcknowledgedRecords() const { return acknowledged_; }

private:
    enum class Role { rlServe, rlAccept };
    InstrumentSimulator(Role role, SimulatorOptions options) : role_(role), options_(options) {}

    const Fault* FindFault(FaultKind kind) const;
    void Schedule(std::span<const std::uint8_t> bytes, LinkTime at);
    LinkTime LastScheduled(LinkTime now) const;
    void SendHeader(LinkTime at);
    void SendBody(LinkTime now);
    void SendNextOrEnd(LinkTime now);
    void HandleServeByte(std::uint8_t byte, LinkTime now);
    void HandleAcceptByte(std::uint8_t byte, LinkTime now);
    void AnswerPoll(LinkTime now);
    void EchoFrame(LinkTime now);

    Role role_;
    SimulatorOptions options_;
    std::vector<Fault> faults_;
    InstrumentState state_ = InstrumentState::isIdle;
    int index_ = 0;   // the record or frame in hand
    int attempt_ = 0; // tries of it so far, from 0
    std::optional<LinkTime> retry_at_;

    std::vector<ServedRecord> records_;
    int acknowledged_ = 0;

    std::vector<FrameAnswer> answers_;
    std::vector<std::uint8_t> frame_;
    std::size_t frame_length_ = 0;
    std::optional<LinkTime> silent_until_;
    std::vector<AcceptedFrame> accepted_;

    struct TimedByte {
        LinkTime due;
        std::uint8_t byte;
    };
    std::vector<TimedByte> outgoing_;   // in due order
    long long transmitter_free_us_ = 0; // paced output: when the last byte's last bit is out
};

} // namespace instrument_link
