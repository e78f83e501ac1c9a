// Downloads and uploads through a faulty line, over thousands of records with fixed seeds: the
// instrument simulator and a session joined on a virtual clock by a line that changes, drops and
// doubles bytes, adds bursts of noise, loses acknowledgements, reports line errors and loses the
// device. Whatever the line does:
// - every record the computer answers LINK_ACK is stored exactly once for that answer, in
//   arrival order, byte for byte as the instrument sent it; a record sent again after a lost
//   LINK_ACK is stored again;
// - nothing answered LINK_NAK or left unanswered is stored;
// - every transfer ends by itself or ends when cancelled; nothing crashes.
// What the 8-bit sum cannot see (two changes that cancel out, a changed header byte that
// announces a shorter record, a doubled byte that shifts the checksum onto a matching one) is
// counted, never failed, but only where the line changed something since the record before.
// Each run prints its figures.
#include "link/instrument_simulator.h"
#include "link/receive_session.h"
#include "link/send_session.h"
#include "support/simulated_link.h"
#include "pointbook/point_line.h"
#include "records/coordinate_record.h"
#include "records/record_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace instrument_link;

// The line as text, one row per run of bytes that arrived together from one side, for
// readable failures: "100 C AA", "105 I BB", "110 C 0B FF 01 ...", every byte in hex.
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
using Bytes = std::vector<std::uint8_t>;

// ---- The faulty line ----

// The simulated link's wire: a byte the line changed, doubled or added counts as a fault when it
// arrives, a lost one at once.
using Wire = LineWire;
constexpr Wire::Made kByFault = Wire::Made::mdByFault;

void DeliverAsSent(const Bytes& sent, LinkTime now, Wire& wire) {
    for (std::uint8_t byte : sent)
        wire.Put(now, byte);
}

struct LineFaults {
    LineFilter from_instrument;
    LineFilter from_computer;
};

// A session and the simulator joined by the simulated link through the faulty line, with what
// the checks watch and the user's cancel when a transfer stalls.
class FaultyLine {
public:
    FaultyLine(TransferSession& session, InstrumentSimulator& instrument, LineFaults faults)
        : session_(session), instrument_(instrument), link_(session, instrument) {
        link_.FilterLine(std::move(faults.from_instrument), std::move(faults.from_computer));
        link_.WatchActions([this](const std::vector<LinkAction>& actions) {
            if (on_actions)
                on_actions(actions);
        });
        link_.WatchInstrumentHearing([this](const Bytes& heard) {
            const int before = std::exchange(taken_, Taken());
            if (on_heard)
                on_heard(heard, before, taken_);
        });
    }

    // Sees the actions of every session call, in order.
    std::function<void(const std::vector<LinkAction>&)> on_actions;
    // Sees the bytes the instrument hears, with the records it had taken (acknowledged records
    // it served, or frames it kept) before and after.
    std::function<void(const Bytes&, int taken_before, int taken_after)> on_heard;

    SimulatedLink& Link() { return link_; }
    // Faults that have reached either side so far.
    long long Faults() const { return link_.Faults(); }

    // The last `count` bytes on the line, for failure messages.
    std::string Trace(std::size_t count = 60) const {
        const std::vector<LineByte>& line = link_.Line();
        return FormatLine(std::vector<LineByte>(
            line.end() - static_cast<std::ptrdiff_t>(std::min(count, line.size())), line.end()));
    }

    // The user's cancel now, then as long as the longest step may take to see it.
    bool CancelAndRun() {
        link_.PressCancelAt(link_.Now());
        return link_.RunToClose(link_.Now() + LinkTime{30000});
    }

    // Runs the transfer to its end. One in which neither side takes a record for longer than the
    // longest body read has stalled, and the user cancels it (counted in `cancelled`). Answers
    // whether it closed.
    static constexpr LinkTime kStallTime{30000};
    bool RunOrCancelWhenStalled(long long& cancelled) {
        for (int progress = -1;;) {
            if (link_.RunToClose(link_.Now() + kStallTime))
                return true;
            const int now_progress = session_.Fields().RecordCount + Taken();
            if (now_progress == progress)
                break;
            progress = now_progress;
        }
        ++cancelled;
        return CancelAndRun();
    }

private:
    // Records the instrument has taken; only what it hears changes this.
    int Taken() const {
        return instrument_.AcknowledgedRecords() + static_cast<int>(instrument_.Accepted().size());
    }

    TransferSession& session_;
    InstrumentSimulator& instrument_;
    SimulatedLink link_;
    int taken_ = 0;
};

bool IsSingleByteWrite(const LinkAction& action, std::uint8_t byte) {
    return action.kind == ActionKind::akWrite && action.bytes.size() == 1 &&
           action.bytes[0] == byte;
}

// The cable pulled at `gone`: nothing passes either way afterwards.
LineFaults CablePulledAt(LinkTime gone) {
    auto until_gone = [gone](const Bytes& sent, LinkTime now, Wire& wire) {
        if (now < gone)
            DeliverAsSent(sent, now, wire);
        else
            for (std::size_t lost = 0; lost < sent.size(); ++lost)
                wire.Lose();
    };
    return LineFaults{until_gone, until_gone};
}

// A burst of 1 to 20 random bytes to the computer every two seconds or so, for two minutes.
void AddNoiseBursts(std::mt19937& random, FaultyLine& line) {
    for (long long at = random() % 2000; at < 120000; at += 1 + random() % 4000)
        for (unsigned count = 1 + random() % 20; count > 0; --count)
            line.Link().ToComputer().Put(LinkTime{at}, static_cast<std::uint8_t>(random()),
                                         kByFault);
}

// ---- Records to serve ----

std::string RandomCoordinate(std::mt19937& random) {
    char text[32];
    const long long thousandths = static_cast<long long>(random() % 2000000000) - 1000000000;
    std::snprintf(text, sizeof text, "%lld.%03lld", thousandths / 1000,
                  (thousandths < 0 ? -thousandths : thousandths) % 1000);
    return text;
}

std::string RandomName(std::mt19937& random) {
    static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
    std::string name;
    for (unsigned length = 1 + random() % 8; name.size() < length;)
        name += kCharacters[random() % (sizeof kCharacters - 1)];
    return name;
}

std::string RandomPointLine(std::mt19937& random) {
    return pointbook::MakePointLine(RandomName(random), RandomName(random),
                                    RandomCoordinate(random), RandomCoordinate(random),
                                    RandomCoordinate(random));
}

// Mostly coordinate records, binary and text, and some of every measurement type.
std::vector<ServedRecord> RandomRecords(std::mt19937& random, int count) {
    std::vector<ServedRecord> served;
    while (static_cast<int>(served.size()) < count) {
        const unsigned kind = random() % 10;
        if (kind < 5) {
            if (std::optional<ServedRecord> record = MakeCoordinateRecord(RandomPointLine(random)))
                served.push_back(*record);
        } else if (kind < 7) {
            served.push_back(MakeCoordinateTextRecord(
                RandomName(random), RandomName(random), RandomCoordinate(random),
                RandomCoordinate(random), RandomCoordinate(random)));
        } else {
            const int type = 1 + static_cast<int>(random() % 7);
            Bytes body(records::kLongestRecordBody);
            for (std::uint8_t& byte : body)
                byte = static_cast<std::uint8_t>(random());
            served.push_back(MakeRawRecord(type, body));
        }
    }
    return served;
}

// ---- Receive runs ----

// Where the instrument stands, as the line sees it: the record it serves (records it heard
// LINK_ACK for), its try of that record, the byte of the try (0 the header, then body and
// checksum), and whether the byte is the final LINK_END.
struct ServePosition {
    int record = 0;
    int attempt = 0;
    std::size_t offset = 0;
    bool end = false;
};

class ServeTracker {
public:
    explicit ServeTracker(const InstrumentSimulator& instrument) : instrument_(instrument) {}

    // Called for every byte the instrument sends, in order, when it is sent.
    ServePosition Next() {
        const int record = instrument_.AcknowledgedRecords();
        const InstrumentState state = instrument_.State();
        if (record != current_.record)
            current_ = {record, 0, 0, false}, started_ = false;
        const bool header = state == InstrumentState::isAwaitReady;
        if (header) {
            if (started_)
                ++current_.attempt;
            started_ = true;
            current_.offset = 0;
        } else {
            ++current_.offset;
        }
        ServePosition position = current_;
        position.end = state == InstrumentState::isDone;
        return position;
    }

private:
    const InstrumentSimulator& instrument_;
    ServePosition current_;
    bool started_ = false;
};

// Header, body and checksum bytes of the record that `header` opens (1 for any other byte).
std::size_t RecordBytes(std::uint8_t header) {
    const std::optional<records::RecordKind> kind = records::LookupRecordHeader(header);
    return kind ? kind->body_length + 2 : 1;
}

struct ReceiveFigures {
    long long transfers = 0, offered = 0, faults = 0, acks = 0, naks = 0, stored_exact = 0;
    long long lost_acks = 0;    // LINK_ACKs the line lost
    long long unheard_acks = 0; // LINK_ACKs that arrived while the instrument was still sending
    long long stored_again = 0; // records stored again after an unheard LINK_ACK
    // Stored other than sent, by what the sum could not see: a change that kept the body's sum,
    // a changed header byte (another record type), a body read shifted onto a matching byte.
    long long same_sum = 0, changed_header = 0, shifted = 0;
    long long complete = 0, early_end = 0, line_errors = 0, port_failures = 0, cancelled = 0;
};

void PrintFigures(const std::string& run, const ReceiveFigures& f) {
    std::printf(
        "receive | %-30s | transfers %lld records %lld faults %lld | ACK %lld NAK %lld "
        "exact %lld lost-ACK %lld unheard-ACK %lld stored-again %lld | undetectable: same-sum %lld "
        "changed-header %lld shifted %lld | complete %lld early-end %lld line-error %lld "
        "port-failure %lld cancelled %lld\n",
        run.c_str(), f.transfers, f.offered, f.faults, f.acks, f.naks, f.stored_exact, f.lost_acks,
        f.unheard_acks, f.stored_again, f.same_sum, f.changed_header, f.shifted, f.complete,
        f.early_end, f.line_errors, f.port_failures, f.cancelled);
}

// What a receive run's faults get to work with, per transfer.
struct ReceiveLine {
    std::mt19937& random;
    const InstrumentSimulator& instrument;
    std::map<int, int>& lost_acks; // by record: LINK_ACKs the line kept from the instrument
};
using MakeFaults = std::function<LineFaults(ReceiveLine&)>;
using ScheduleEvents = std::function<void(std::mt19937&, FaultyLine&)>;

// The computer's LINK_ACK lost on the line, one in `one_in` (counted by record in the line).
LineFilter LosingAcks(ReceiveLine& line, unsigned one_in) {
    return [&line, one_in](const Bytes& sent, LinkTime now, Wire& wire) {
        const bool verdict = line.instrument.State() == InstrumentState::isAwaitVerdict;
        if (sent == Bytes{LINK_ACK} && verdict && line.random() % one_in == 0) {
            ++line.lost_acks[line.instrument.AcknowledgedRecords()];
            wire.Lose();
            return;
        }
        DeliverAsSent(sent, now, wire);
    };
}

struct ReceiveRun {
    unsigned seed = 1;
    bool paced = false; // the instrument at 9600 baud, else each of its sends at once
    int transfers = 100;
    int records_per_transfer = 40;
    MakeFaults faults;
    ScheduleEvents events;
};

// Downloads `run.transfers` transfers of fresh random records, each through its own faults,
// checking every store against what the instrument sent.
ReceiveFigures RunDownloads(const ReceiveRun& run) {
    ReceiveFigures figures;
    std::mt19937 random(run.seed);
    measure::RawUnits units;
    TransferUnit unit; // one for the whole run, as the program keeps it
    for (int transfer = 0; transfer < run.transfers; ++transfer) {
        SCOPED_TRACE("transfer " + std::to_string(transfer));
        const std::vector<ServedRecord> served = RandomRecords(random, run.records_per_transfer);
        SimulatorOptions options;
        options.baud = run.paced ? 9600 : 0;
        InstrumentSimulator instrument = InstrumentSimulator::Serving(served, options);
        std::map<int, int> lost_acks;
        ReceiveLine context{random, instrument, lost_acks};

        FaultyLine* line = nullptr;
        std::map<int, int> stores; // by the record the instrument served at the time
        int stored_in_call = 0;
        int stored_wrong = 0;
        long long faults_at_last_store = 0;
        RecordSink sink;
        sink.AppendLines = [&](int type, const std::vector<std::string>&) {
            ++stored_in_call;
            const int record = instrument.AcknowledgedRecords();
            ++stores[record];
            const records::RecordHeader& entry =
                records::RecordHeaderTable[static_cast<std::size_t>(type)];
            const std::span<const std::uint8_t> body(unit.RecordBuffer.data(), entry.body_length);
            const ServedRecord* sent =
                record < static_cast<int>(served.size()) ? &served[record] : nullptr;
            if (sent && sent->header == entry.header &&
                std::equal(body.begin(), body.end(), sent->body.begin(), sent->body.end())) {
                ++figures.stored_exact;
            } else {
                ++stored_wrong;
                EXPECT_GT(line->Faults(), faults_at_last_store)
                    << "record " << record << " was stored other than sent on a clean line";
                if (!sent || sent->header != entry.header)
                    ++figures.changed_header;
                else if (records::RecordChecksum(body) == records::RecordChecksum(sent->body))
                    ++figures.same_sum;
                else
                    ++figures.shifted;
            }
            faults_at_last_store = line->Faults();
        };
        ReceiveSession session(unit, units, sink, true);
        FaultyLine faulty(session, instrument, run.faults ? run.faults(context) : LineFaults{});
        line = &faulty;
        faulty.on_actions = [&](const std::vector<LinkAction>& actions) {
            int acks = 0;
            for (const LinkAction& action : actions) {
                acks += IsSingleByteWrite(action, LINK_ACK);
                figures.naks += IsSingleByteWrite(action, LINK_NAK);
            }
            EXPECT_EQ(acks, stored_in_call)
                << "a record is stored exactly when LINK_ACK is written";
            figures.acks += acks;
            stored_in_call = 0;
        };
        std::map<int, int> unheard_acks; // by record: LINK_ACKs that arrived but went unheard
        faulty.on_heard = [&](const Bytes& heard, int before, int after) {
            const int acks = static_cast<int>(std::count(heard.begin(), heard.end(), LINK_ACK));
            unheard_acks[before] += std::max(0, acks - (after - before));
        };
        if (run.events)
            run.events(random, faulty);

        const bool closed = faulty.RunOrCancelWhenStalled(figures.cancelled);
        EXPECT_TRUE(closed) << "a transfer ends, or ends when cancelled";
        if (!closed)
            return figures;
        int stored = 0;
        for (const auto& [record, count] : stores)
            stored += count;
        EXPECT_EQ(session.Fields().RecordCount, stored);

        const CloseReason reason = session.Closing()->reason;
        const bool all_acknowledged =
            instrument.AcknowledgedRecords() == static_cast<int>(served.size());
        figures.line_errors += reason == CloseReason::crLineError;
        figures.port_failures += reason == CloseReason::crPortFailure;
        figures.early_end += reason == CloseReason::crEndByte && !all_acknowledged;
        if (reason == CloseReason::crEndByte && all_acknowledged) {
            ++figures.complete;
            // Nothing lost or doubled: each record stored once, and again for each LINK_ACK that
            // the line lost or that came while the instrument was still sending.
            if (stored_wrong == 0) {
                for (int record = 0; record < static_cast<int>(served.size()); ++record)
                    EXPECT_EQ(stores[record], 1 + lost_acks[record] + unheard_acks[record])
                        << "record " << record << "\n"
                        << faulty.Trace();
            }
        }
        for (int record = 0; record < static_cast<int>(served.size()); ++record) {
            const int unanswered = lost_acks[record] + unheard_acks[record];
            figures.lost_acks += lost_acks[record];
            figures.unheard_acks += unheard_acks[record];
            figures.stored_again += std::min(unanswered, std::max(0, stores[record] - 1));
        }
        figures.transfers += 1;
        figures.offered += static_cast<long long>(served.size());
        figures.faults += faulty.Faults();
    }
    return figures;
}

// A line that spoils the first try of every record with `spoil`, which puts each of that try's
// bytes on the wire as it likes; later tries and the final LINK_END go through clean, so every
// record comes through in the end.
using SpoilByte =
    std::function<void(const ServePosition&, std::uint8_t byte, LinkTime now, Wire& wire)>;

LineFaults SpoilFirstTries(const InstrumentSimulator& instrument, SpoilByte spoil) {
    auto tracker = std::make_shared<ServeTracker>(instrument);
    LineFaults faults;
    faults.from_instrument = [tracker, spoil](const Bytes& sent, LinkTime now, Wire& wire) {
        for (std::uint8_t byte : sent) {
            const ServePosition position = tracker->Next();
            if (position.attempt == 0 && !position.end)
                spoil(position, byte, now, wire);
            else
                wire.Put(now, byte);
        }
    };
    return faults;
}

// One byte of each record's first try, the header, a body byte or the checksum alike, gets
// `hit`; the others go through.
using HitByte = std::function<void(std::uint8_t byte, LinkTime now, Wire& wire)>;

LineFaults HitOneByteOfFirstTries(ReceiveLine& line, HitByte hit) {
    auto target = std::make_shared<std::size_t>(0);
    std::mt19937& random = line.random;
    return SpoilFirstTries(line.instrument,
                           [target, hit, &random](const ServePosition& position, std::uint8_t byte,
                                                  LinkTime now, Wire& wire) {
                               if (position.offset == 0)
                                   *target = random() % RecordBytes(byte);
                               if (position.offset == *target)
                                   hit(byte, now, wire);
                               else
                                   wire.Put(now, byte);
                           });
}

class ReceiveFaults : public testing::TestWithParam<bool> {
protected:
    ReceiveRun Run(unsigned seed) const {
        ReceiveRun run;
        run.seed = seed;
        run.paced = GetParam();
        return run;
    }
    std::string Name(const char* what) const {
        return std::string(what) + (GetParam() ? ", 9600 baud" : "");
    }
};

TEST_P(ReceiveFaults, OneChangedByteInARecordIsRejectedAndTheRecordComesAgain) {
    ReceiveRun run = Run(11);
    run.faults = [](ReceiveLine& line) {
        std::mt19937& random = line.random;
        return HitOneByteOfFirstTries(line, [&random](std::uint8_t byte, LinkTime now, Wire& wire) {
            wire.Put(now, byte ^ static_cast<std::uint8_t>(1 + random() % 255), kByFault);
        });
    };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("one changed byte per record"), figures);
    // A changed body or checksum byte always changes the sum; only a changed header slips by.
    EXPECT_EQ(figures.same_sum + figures.shifted, 0);
    EXPECT_GE(figures.naks + figures.changed_header, figures.offered / 2);
    EXPECT_EQ(figures.transfers, figures.complete + figures.early_end);
}

TEST_P(ReceiveFaults, TwoChangesThatCancelOutInTheSumAreStoredAndCountedAsUndetectable) {
    ReceiveRun run = Run(12);
    run.faults = [](ReceiveLine& line) {
        struct Pair {
            std::size_t first = 0, second = 0;
            std::uint8_t change = 0;
        };
        auto pair = std::make_shared<Pair>();
        std::mt19937& random = line.random;
        return SpoilFirstTries(line.instrument, [pair, &random](const ServePosition& position,
                                                                std::uint8_t byte, LinkTime now,
                                                                Wire& wire) {
            if (position.offset == 0) {
                // Two body bytes, one raised and one lowered by the same amount.
                const std::size_t body = RecordBytes(byte) - 2;
                pair->first = 1 + random() % body;
                pair->second = 1 + random() % (body - 1);
                pair->second += pair->second >= pair->first;
                pair->change = static_cast<std::uint8_t>(1 + random() % 255);
            }
            if (position.offset == pair->first)
                wire.Put(now, static_cast<std::uint8_t>(byte + pair->change), kByFault);
            else if (position.offset == pair->second)
                wire.Put(now, static_cast<std::uint8_t>(byte - pair->change), kByFault);
            else
                wire.Put(now, byte);
        });
    };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("two changes cancelling out"), figures);
    // The sum cannot see them: every record is stored from its spoiled first try.
    EXPECT_EQ(figures.same_sum, figures.offered);
    EXPECT_EQ(figures.stored_exact, 0);
    EXPECT_EQ(figures.naks, 0);
}

TEST_P(ReceiveFaults, ADroppedByteIsNeverStoredAndTheRecordComesAgain) {
    ReceiveRun run = Run(13);
    run.faults = [](ReceiveLine& line) {
        return HitOneByteOfFirstTries(line,
                                      [](std::uint8_t, LinkTime, Wire& wire) { wire.Lose(); });
    };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("one dropped byte per record"), figures);
    EXPECT_EQ(figures.stored_exact, figures.offered);
    EXPECT_EQ(figures.acks, figures.offered);
    EXPECT_EQ(figures.complete, figures.transfers);
}

TEST_P(ReceiveFaults, ADoubledByteIsRejectedUnlessTheShiftedChecksumHappensToMatch) {
    ReceiveRun run = Run(14);
    run.faults = [](ReceiveLine& line) {
        return HitOneByteOfFirstTries(line, [](std::uint8_t byte, LinkTime now, Wire& wire) {
            wire.Put(now, byte);
            wire.Put(now, byte, kByFault);
        });
    };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("one doubled byte per record"), figures);
    EXPECT_EQ(figures.stored_exact + figures.same_sum + figures.changed_header + figures.shifted,
              figures.acks);
    EXPECT_GT(figures.naks, figures.offered / 2);
}

TEST_P(ReceiveFaults, BurstsOfNoiseAreRejectedOrPurged) {
    ReceiveRun run = Run(15);
    run.events = AddNoiseBursts;
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("noise bursts"), figures);
    EXPECT_EQ(figures.transfers, figures.complete + figures.early_end);
}

TEST_P(ReceiveFaults, ARecordSentAgainAfterALostAckIsStoredAgain) {
    ReceiveRun run = Run(16);
    run.faults = [](ReceiveLine& line) { return LineFaults{{}, LosingAcks(line, 5)}; };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("lost LINK_ACK"), figures);
    EXPECT_GT(figures.lost_acks, figures.offered / 10);
    EXPECT_EQ(figures.stored_again, figures.lost_acks + figures.unheard_acks);
    EXPECT_EQ(figures.stored_exact, figures.offered + figures.lost_acks);
    EXPECT_EQ(figures.complete, figures.transfers);
}

TEST_P(ReceiveFaults, ALineErrorEndsTheTransferAndKeepsWhatWasStored) {
    ReceiveRun run = Run(17);
    run.events = [](std::mt19937& random, FaultyLine& line) {
        line.Link().ReportLineErrorAt(LinkTime{static_cast<long long>(random() % 3000)});
    };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("line error"), figures);
    EXPECT_EQ(figures.line_errors + figures.complete, figures.transfers);
    EXPECT_GT(figures.line_errors, 0);
    EXPECT_EQ(figures.stored_exact, figures.acks);
}

TEST_P(ReceiveFaults, ADeviceThatDisappearsLeavesATransferThatEndsOrIsCancelled) {
    ReceiveRun run = Run(18);
    run.faults = [](ReceiveLine& line) {
        return CablePulledAt(LinkTime{static_cast<long long>(line.random() % 3000)});
    };
    run.events = [](std::mt19937& random, FaultyLine& line) {
        // Half of the ports say so (a USB adapter unplugged); on the others the line falls silent.
        if (random() % 2 == 0)
            line.Link().ReportPortFailureAt(
                LinkTime{3000 + static_cast<long long>(random() % 3000)});
    };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("device disappears"), figures);
    EXPECT_EQ(figures.complete + figures.port_failures + figures.cancelled, figures.transfers);
    EXPECT_GT(figures.cancelled, 0);
    EXPECT_GT(figures.port_failures, 0);
    EXPECT_EQ(figures.stored_exact, figures.acks);
}

TEST_P(ReceiveFaults, EveryFaultAtOnceStillStoresOnlyAcknowledgedRecords) {
    ReceiveRun run = Run(19);
    run.faults = [](ReceiveLine& line) {
        LineFaults faults;
        faults.from_instrument = [&line](const Bytes& sent, LinkTime now, Wire& wire) {
            for (std::uint8_t byte : sent) {
                switch (line.random() % 400) {
                case 0: // dropped
                    wire.Lose();
                    break;
                case 1: // changed
                    wire.Put(now, byte ^ static_cast<std::uint8_t>(1 + line.random() % 255),
                             kByFault);
                    break;
                case 2: // doubled
                    wire.Put(now, byte);
                    wire.Put(now, byte, kByFault);
                    break;
                case 3: // and a stray byte a little later
                    wire.Put(now, byte);
                    wire.Put(now + LinkTime{static_cast<long long>(line.random() % 400)},
                             static_cast<std::uint8_t>(line.random()), kByFault);
                    break;
                default:
                    wire.Put(now, byte);
                }
            }
        };
        faults.from_computer = LosingAcks(line, 30);
        return faults;
    };
    run.events = [](std::mt19937& random, FaultyLine& line) {
        if (random() % 10 == 0)
            line.Link().ReportLineErrorAt(LinkTime{static_cast<long long>(random() % 60000)});
    };
    const ReceiveFigures figures = RunDownloads(run);
    PrintFigures(Name("every fault at once"), figures);
    EXPECT_EQ(figures.transfers,
              figures.complete + figures.early_end + figures.line_errors + figures.cancelled);
}

INSTANTIATE_TEST_SUITE_P(Instrument, ReceiveFaults, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Paced" : "AtOnce");
                         });

// ---- Send runs ----

struct SendFigures {
    long long transfers = 0, lines = 0, faults = 0, frames = 0, acks = 0, naks = 0;
    long long kept_exact = 0;         // frames the instrument kept as the computer sent them
    long long same_sum = 0;           // kept other than sent, with the same checksum
    long long lost_on_instrument = 0; // acknowledged by the computer, never kept by the instrument
    long long complete = 0, line_errors = 0, port_failures = 0, cancelled = 0;
};

void PrintFigures(const std::string& run, const SendFigures& f) {
    std::printf("send    | %-30s | transfers %lld lines %lld faults %lld | frames %lld ACK %lld "
                "NAK %lld kept %lld | undetectable: same-sum %lld | acknowledged but not kept "
                "%lld | complete %lld line-error %lld port-failure %lld cancelled %lld\n",
                run.c_str(), f.transfers, f.lines, f.faults, f.frames, f.acks, f.naks, f.kept_exact,
                f.same_sum, f.lost_on_instrument, f.complete, f.line_errors, f.port_failures,
                f.cancelled);
}

struct SendLine {
    std::mt19937& random;
    const InstrumentSimulator& instrument;
};

struct SendRun {
    unsigned seed = 1;
    int transfers = 100;
    int lines_per_transfer = 40;
    std::function<LineFaults(SendLine&)> faults;
    std::function<void(std::mt19937&, FaultyLine&)> events;
};

// A frame as the instrument compares it: a coordinate frame's byte 31 carries no field.
bool SameFrame(const Bytes& kept, const Bytes& sent) {
    if (kept.size() != sent.size())
        return false;
    const std::size_t fields = sent.size() == records::kCoordinateFrameLength
                                   ? records::kCoordinateFrameFields
                                   : sent.size();
    return std::equal(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(fields),
                      kept.begin());
}

// Uploads `run.transfers` point books of fresh random lines, the instrument asking for binary or
// text frames at random, each through its own faults; checks every frame the instrument keeps
// against the frame the computer sent for the line it acknowledged.
SendFigures RunUploads(const SendRun& run) {
    SendFigures figures;
    std::mt19937 random(run.seed);
    TransferUnit unit;
    for (int transfer = 0; transfer < run.transfers; ++transfer) {
        SCOPED_TRACE("transfer " + std::to_string(transfer));
        std::vector<std::string> lines;
        std::vector<FrameAnswer> answers;
        while (static_cast<int>(lines.size()) < run.lines_per_transfer) {
            std::string line = RandomPointLine(random);
            if (!MakeCoordinateRecord(line))
                continue; // a line without a coordinate frame ends a send; not this test's subject
            lines.push_back(std::move(line));
            answers.push_back(random() % 3 == 0 ? FrameAnswer::faText : FrameAnswer::faCoordinate);
        }
        InstrumentSimulator instrument = InstrumentSimulator::Accepting(answers);
        SendLine context{random, instrument};
        SendSession session(unit, lines, true);
        FaultyLine faulty(session, instrument, run.faults ? run.faults(context) : LineFaults{});

        std::map<int, Bytes> sent_frames; // by line: the frame last written for it
        int acked = 0;
        int last_acked = -1; // the line of the LINK_ACK written last, until the instrument keeps it
        faulty.on_actions = [&](const std::vector<LinkAction>& actions) {
            for (const LinkAction& action : actions) {
                if (action.kind != ActionKind::akWrite)
                    continue;
                if (action.bytes.size() > 1) {
                    sent_frames[acked] = action.bytes;
                    ++figures.frames;
                } else if (action.bytes[0] == LINK_ACK) {
                    last_acked = acked++;
                    ++figures.acks;
                } else {
                    figures.naks += action.bytes[0] == LINK_NAK;
                }
            }
        };
        std::vector<bool> kept(lines.size(), false);
        faulty.on_heard = [&](const Bytes& heard, int before, int after) {
            if (after == before || last_acked < 0)
                return;
            // The computer's bytes arrive as they are written, so the frame kept now is the one
            // of the last LINK_ACK; one lost before it never arrives.
            EXPECT_EQ(after, before + 1);
            EXPECT_NE(std::count(heard.begin(), heard.end(), LINK_ACK), 0);
            kept[static_cast<std::size_t>(last_acked)] = true;
            const Bytes& kept_frame = instrument.Accepted()[static_cast<std::size_t>(before)].bytes;
            const Bytes& sent = sent_frames[last_acked];
            if (SameFrame(kept_frame, sent)) {
                ++figures.kept_exact;
            } else {
                EXPECT_EQ(kept_frame.size(), sent.size()) << faulty.Trace();
                EXPECT_GT(faulty.Faults(), 0)
                    << "line " << last_acked << " was kept other than sent on a clean line";
                ++figures.same_sum;
            }
            last_acked = -1;
        };
        if (run.events)
            run.events(random, faulty);

        const bool closed = faulty.RunOrCancelWhenStalled(figures.cancelled);
        EXPECT_TRUE(closed) << "a transfer ends, or ends when cancelled";
        if (!closed)
            return figures;
        EXPECT_EQ(session.Fields().RecordCount, acked);
        EXPECT_EQ(session.Fields().SendIndex, acked);
        EXPECT_LE(instrument.Accepted().size(), static_cast<std::size_t>(acked))
            << "the instrument keeps only frames the computer acknowledged";
        const CloseReason reason = session.Closing()->reason;
        figures.complete += reason == CloseReason::crSendComplete;
        figures.line_errors += reason == CloseReason::crLineError;
        figures.port_failures += reason == CloseReason::crPortFailure;
        if (reason == CloseReason::crSendComplete) {
            EXPECT_EQ(acked, static_cast<int>(lines.size()));
        }
        for (int line = 0; line < acked; ++line)
            figures.lost_on_instrument += !kept[static_cast<std::size_t>(line)];
        figures.transfers += 1;
        figures.lines += static_cast<long long>(lines.size());
        figures.faults += faulty.Faults();
    }
    return figures;
}

// Which bytes of a frame the line spoils: `choose` picks one offset for each frame written (or
// kEveryByte, or kNoByte), and `hit` puts that byte on the wire as it likes.
constexpr std::size_t kEveryByte = std::size_t(-1);
constexpr std::size_t kNoByte = std::size_t(-2);

struct FrameSpoil {
    std::function<std::size_t(std::size_t frame_length)> choose;
    std::function<void(std::size_t offset, std::uint8_t byte, LinkTime now, Wire& wire)> hit;
};

LineFaults SpoilFrames(FrameSpoil spoil) {
    LineFaults faults;
    faults.from_computer = [spoil](const Bytes& sent, LinkTime now, Wire& wire) {
        if (sent.size() == 1) {
            DeliverAsSent(sent, now, wire);
            return;
        }
        const std::size_t target = spoil.choose(sent.size());
        for (std::size_t offset = 0; offset < sent.size(); ++offset) {
            if (offset == target || target == kEveryByte)
                spoil.hit(offset, sent[offset], now, wire);
            else
                wire.Put(now, sent[offset]);
        }
    };
    return faults;
}

// The computer's frames and the instrument's answers each arrive at once: an upload's outcome
// turns on which bytes arrive, not on when.
SendRun Upload(unsigned seed) {
    SendRun run;
    run.seed = seed;
    return run;
}

TEST(SendFaults, AChangedFrameByteIsAnsweredWithTheWrongEchoAndTheFrameGoesAgain) {
    SendRun run = Upload(21);
    run.faults = [](SendLine& line) {
        std::mt19937& random = line.random;
        auto spoiled = std::make_shared<int>(-1); // frames spoiled so far: every other one
        return SpoilFrames({[&random, spoiled](std::size_t length) {
                                return ++*spoiled % 2 == 0 ? random() % length : kNoByte;
                            },
                            [&random](std::size_t, std::uint8_t byte, LinkTime now, Wire& wire) {
                                wire.Put(now, byte ^ static_cast<std::uint8_t>(1 + random() % 255),
                                         kByFault);
                            }});
    };
    const SendFigures figures = RunUploads(run);
    PrintFigures("one changed frame byte", figures);
    EXPECT_EQ(figures.kept_exact, figures.lines);
    EXPECT_EQ(figures.complete, figures.transfers);
    EXPECT_EQ(figures.naks, figures.frames - figures.lines);
}

TEST(SendFaults, TwoChangesThatCancelOutInAFrameAreKeptAndCountedAsUndetectable) {
    SendRun run = Upload(22);
    run.faults = [](SendLine& line) {
        std::mt19937& random = line.random;
        struct Pair {
            std::size_t first = 0, second = 0;
            std::uint8_t change = 0;
        };
        auto pair = std::make_shared<Pair>();
        return SpoilFrames(
            {[&random, pair](std::size_t length) {
                 // Within the frame's fields, so the change is kept, not ignored.
                 const std::size_t fields = length == records::kCoordinateFrameLength
                                                ? records::kCoordinateFrameFields
                                                : length;
                 pair->first = random() % fields;
                 pair->second = random() % (fields - 1);
                 pair->second += pair->second >= pair->first;
                 pair->change = static_cast<std::uint8_t>(1 + random() % 255);
                 return kEveryByte;
             },
             [pair](std::size_t offset, std::uint8_t byte, LinkTime now, Wire& wire) {
                 if (offset == pair->first)
                     byte += pair->change;
                 else if (offset == pair->second)
                     byte -= pair->change;
                 wire.Put(now, byte,
                          offset == pair->first || offset == pair->second ? kByFault
                                                                          : Wire::Made::mdAsSent);
             }});
    };
    const SendFigures figures = RunUploads(run);
    PrintFigures("two changes cancelling out", figures);
    EXPECT_EQ(figures.same_sum, figures.lines);
    EXPECT_EQ(figures.naks, 0);
}

TEST(SendFaults, AChangedEchoIsAnsweredWithNakAndTheFrameGoesAgain) {
    SendRun run = Upload(23);
    run.faults = [](SendLine& line) {
        LineFaults faults;
        faults.from_instrument = [&line](const Bytes& sent, LinkTime now, Wire& wire) {
            const bool echo = line.instrument.State() == InstrumentState::isAwaitVerdict;
            for (std::uint8_t byte : sent) {
                if (echo && line.random() % 3 == 0)
                    wire.Put(now, byte ^ static_cast<std::uint8_t>(1 + line.random() % 255),
                             kByFault);
                else
                    wire.Put(now, byte);
            }
        };
        return faults;
    };
    const SendFigures figures = RunUploads(run);
    PrintFigures("changed echo", figures);
    EXPECT_EQ(figures.kept_exact, figures.lines);
    EXPECT_EQ(figures.complete, figures.transfers);
    EXPECT_GT(figures.naks, figures.lines / 5);
}

TEST(SendFaults, ALostAckLeavesALineTheComputerCountsAsSentButTheInstrumentNeverKept) {
    SendRun run = Upload(24);
    long long lost = 0;
    run.faults = [&lost](SendLine& line) {
        LineFaults faults;
        faults.from_computer = [&line, &lost](const Bytes& sent, LinkTime now, Wire& wire) {
            if (sent == Bytes{LINK_ACK} && line.random() % 10 == 0) {
                ++lost;
                wire.Lose();
                return;
            }
            DeliverAsSent(sent, now, wire);
        };
        return faults;
    };
    const SendFigures figures = RunUploads(run);
    PrintFigures("lost LINK_ACK", figures);
    EXPECT_EQ(figures.lost_on_instrument, lost);
    EXPECT_EQ(figures.kept_exact + lost, figures.lines);
    EXPECT_EQ(figures.complete, figures.transfers);
}

TEST(SendFaults, ADroppedFrameByteOrEchoStallsTheSendUntilItIsCancelled) {
    SendRun run = Upload(25);
    run.faults = [](SendLine& line) {
        std::mt19937& random = line.random;
        return SpoilFrames({[&random](std::size_t length) {
                                return random() % 20 == 0 ? random() % length : kNoByte;
                            },
                            [](std::size_t, std::uint8_t, LinkTime, Wire& wire) { wire.Lose(); }});
    };
    const SendFigures figures = RunUploads(run);
    PrintFigures("one dropped frame byte", figures);
    EXPECT_EQ(figures.complete + figures.cancelled, figures.transfers);
    EXPECT_GT(figures.cancelled, 0);
    EXPECT_EQ(figures.kept_exact, figures.acks);
}

TEST(SendFaults, BurstsOfNoiseNeverMakeTheComputerSkipALine) {
    SendRun run = Upload(26);
    run.events = AddNoiseBursts;
    const SendFigures figures = RunUploads(run);
    PrintFigures("noise bursts", figures);
    EXPECT_EQ(figures.complete + figures.cancelled, figures.transfers);
}

TEST(SendFaults, ALineErrorOrADeviceThatDisappearsEndsTheSendOrLeavesItCancellable) {
    SendRun run = Upload(27);
    run.faults = [](SendLine& line) {
        return CablePulledAt(LinkTime{static_cast<long long>(line.random() % 6000)});
    };
    run.events = [](std::mt19937& random, FaultyLine& line) {
        const unsigned kind = random() % 3;
        const LinkTime at{6000 + static_cast<long long>(random() % 3000)};
        if (kind == 0)
            line.Link().ReportLineErrorAt(at);
        else if (kind == 1)
            line.Link().ReportPortFailureAt(at);
    };
    const SendFigures figures = RunUploads(run);
    PrintFigures("line error, device gone", figures);
    EXPECT_EQ(figures.complete + figures.line_errors + figures.port_failures + figures.cancelled,
              figures.transfers);
    EXPECT_EQ(figures.kept_exact, figures.acks - figures.lost_on_instrument);
}

// ---- A device that vanishes ----

// The processor time the whole soak may take: far above what a few thousand closes cost, far
// below what a session that keeps working after its device has gone would spend.
constexpr double kVanishSoakCpuSeconds = 20.0;

double ProcessCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Runs `line` to `gone`, when the cable goes: the port reports the failure, then, as a failing
// port does, a line error after another. Whatever state the session is in, it closes then, for
// the lost device. Answers the state it was in, or nothing when the transfer had ended before.
std::optional<LinkState> VanishAt(FaultyLine& line, const TransferSession& session, LinkTime gone) {
    std::optional<CloseReason> reason;
    line.on_actions = [&reason](const std::vector<LinkAction>& actions) {
        for (const LinkAction& action : actions)
            if (action.kind == ActionKind::akClose)
                reason = action.close.reason;
    };
    if (line.Link().RunToClose(gone - LinkTime{1}))
        return std::nullopt;
    const LinkState state = session.Fields().State;
    line.Link().ReportPortFailureAt(gone);
    for (int repeat = 0; repeat < 100; ++repeat)
        line.Link().ReportLineErrorAt(gone + LinkTime{repeat / 10});
    EXPECT_TRUE(line.Link().RunToClose(gone + LinkTime{10}))
        << "in state " << static_cast<int>(state);
    EXPECT_EQ(reason, CloseReason::crPortFailure) << "in state " << static_cast<int>(state);
    return state;
}

TEST(DeviceVanishes, InEveryReceiveAndSendStateTheSessionClosesAtOnceForTheLostDevice) {
    std::mt19937 random(23);
    measure::RawUnits units;
    TransferUnit unit;
    std::map<LinkState, int> receive_states, send_states;
    const double cpu_before = ProcessCpuSeconds();
    for (int transfer = 0; transfer < 300; ++transfer) {
        SimulatorOptions options;
        options.baud = 9600;
        InstrumentSimulator instrument =
            InstrumentSimulator::Serving(RandomRecords(random, 8), options);
        ReceiveSession session(unit, units, RecordSink{}, true);
        const LinkTime gone{1 + static_cast<long long>(random() % 400)};
        FaultyLine line(session, instrument, CablePulledAt(gone));
        if (std::optional<LinkState> state = VanishAt(line, session, gone))
            ++receive_states[*state];
    }
    for (int transfer = 0; transfer < 300; ++transfer) {
        std::vector<std::string> lines;
        while (lines.size() < 4)
            if (std::string line = RandomPointLine(random); MakeCoordinateRecord(line))
                lines.push_back(std::move(line));
        InstrumentSimulator instrument =
            InstrumentSimulator::Accepting({FrameAnswer::faCoordinate, FrameAnswer::faText,
                                            FrameAnswer::faCoordinate, FrameAnswer::faText});
        SendSession session(unit, lines, true);
        const LinkTime gone{1 + static_cast<long long>(random() % 2000)};
        FaultyLine line(session, instrument, CablePulledAt(gone));
        if (std::optional<LinkState> state = VanishAt(line, session, gone))
            ++send_states[*state];
    }
    EXPECT_LT(ProcessCpuSeconds() - cpu_before, kVanishSoakCpuSeconds);
    for (LinkState state : {LinkState::lsAwaitHeader, LinkState::lsReadBody})
        EXPECT_GT(receive_states[state], 0) << "no vanish in state " << static_cast<int>(state);
    for (LinkState state : {LinkState::lsAwaitPollAnswer, LinkState::lsAwaitEcho})
        EXPECT_GT(send_states[state], 0) << "no vanish in state " << static_cast<int>(state);
}

} // namespace
