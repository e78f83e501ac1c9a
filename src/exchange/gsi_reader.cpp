// The GSI block reader: tables of word indices, length units and angle units, and the
// reduction of an observation from its station.
#include "exchange/gsi_reader.h"

#include "common/number.h"
#include "common/text.h"
#include "pointbook/point_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace exchange {
namespace {

enum class GsiRole {
    grIgnored,
    grPointId,
    grCode,
    grEasting,
    grNorthing,
    grHeight,
    grDirection, // horizontal circle reading, oriented at the station
    grZenith,    // zenith angle
    grSlopeDistance,
    grStationEasting,
    grStationNorthing,
    grStationHeight,
    grReflectorHeight,
    grInstrumentHeight,
};
constexpr std::size_t kRoles = 14;

struct GsiWordIndex {
    std::string_view index;
    GsiRole role;
};

// Every word index a GSI block may hold; the ones a point needs have their role.
constexpr std::array<GsiWordIndex, 52> kWordIndices = {{
    {"11", GsiRole::grPointId},         {"12", GsiRole::grIgnored},
    {"13", GsiRole::grIgnored},         {"17", GsiRole::grIgnored},
    {"18", GsiRole::grIgnored},         {"19", GsiRole::grIgnored},
    {"21", GsiRole::grDirection},       {"22", GsiRole::grZenith},
    {"25", GsiRole::grIgnored},         {"26", GsiRole::grIgnored},
    {"27", GsiRole::grIgnored},         {"28", GsiRole::grIgnored},
    {"31", GsiRole::grSlopeDistance},   {"32", GsiRole::grIgnored},
    {"33", GsiRole::grIgnored},         {"34", GsiRole::grIgnored},
    {"35", GsiRole::grIgnored},         {"41", GsiRole::grIgnored},
    {"42", GsiRole::grIgnored},         {"43", GsiRole::grIgnored},
    {"44", GsiRole::grIgnored},         {"45", GsiRole::grIgnored},
    {"46", GsiRole::grIgnored},         {"47", GsiRole::grIgnored},
    {"48", GsiRole::grIgnored},         {"49", GsiRole::grIgnored},
    {"51", GsiRole::grIgnored},         {"52", GsiRole::grIgnored},
    {"53", GsiRole::grIgnored},         {"58", GsiRole::grIgnored},
    {"59", GsiRole::grIgnored},         {"71", GsiRole::grCode},
    {"72", GsiRole::grIgnored},         {"73", GsiRole::grIgnored},
    {"74", GsiRole::grIgnored},         {"75", GsiRole::grIgnored},
    {"76", GsiRole::grIgnored},         {"77", GsiRole::grIgnored},
    {"78", GsiRole::grIgnored},         {"79", GsiRole::grIgnored},
    {"81", GsiRole::grEasting},         {"82", GsiRole::grNorthing},
    {"83", GsiRole::grHeight},          {"84", GsiRole::grStationEasting},
    {"85", GsiRole::grStationNorthing}, {"86", GsiRole::grStationHeight},
    {"87", GsiRole::grReflectorHeight}, {"88", GsiRole::grInstrumentHeight},
    {"95", GsiRole::grIgnored},         {"96", GsiRole::grIgnored},
    {"97", GsiRole::grIgnored},         {"98", GsiRole::grIgnored},
}};

struct GsiLengthUnit {
    char digit;
    LengthUnit unit;
    int decimals; // places of the last data digit: 3 for millimetres
};

// The unit digits of length words; 2 to 5 are angle units.
constexpr std::array<GsiLengthUnit, 5> kLengthUnits = {{
    {'0', LengthUnit::luMetre, 3},             // 1 mm
    {'1', LengthUnit::luInternationalFoot, 3}, // 1/1000 ft
    {'6', LengthUnit::luMetre, 4},             // 1/10 mm
    {'7', LengthUnit::luInternationalFoot, 4}, // 1/10000 ft
    {'8', LengthUnit::luMetre, 5},             // 1/100 mm
}};

enum class AngleKind { akGon, akDegree, akSexagesimal, akMil };
struct GsiAngleUnit {
    char digit;
    AngleKind kind;
};
// Angles carry five decimals (mils four); sexagesimal ones are ddd.mmsss.
constexpr std::array<GsiAngleUnit, 4> kAngleUnits = {{
    {'2', AngleKind::akGon},
    {'3', AngleKind::akDegree},
    {'4', AngleKind::akSexagesimal},
    {'5', AngleKind::akMil},
}};

constexpr std::size_t kInfoLength = 6; // word index and the four information characters
constexpr std::size_t kGsi8Word = 15;  // info, sign, 8 data characters
constexpr std::size_t kGsi16Word = 23; // info, sign, 16 data characters

const GsiWordIndex* FindWordIndex(std::string_view index) {
    for (const GsiWordIndex& entry : kWordIndices)
        if (entry.index == index)
            return &entry;
    return nullptr;
}

template <typename Entry, std::size_t Size>
const Entry* FindUnit(const std::array<Entry, Size>& units, char digit) {
    for (const Entry& entry : units)
        if (entry.digit == digit)
            return &entry;
    return nullptr;
}

std::string_view NextWord(std::string_view& rest) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(begin);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// Point ids and codes are padded with zeros on the left to the word's width.
std::string_view DropPadding(std::string_view data) {
    const std::size_t first = data.find_first_not_of('0');
    return first == std::string_view::npos ? data.substr(data.empty() ? 0 : data.size() - 1)
                                           : data.substr(first);
}

char UnitDigit(std::string_view word) {
    return word[kInfoLength - 1];
}

std::string_view Data(std::string_view word) {
    return word.substr(kInfoLength + 1);
}

bool IsDigits(std::string_view data) {
    return !data.empty() && data.find_first_not_of("0123456789") == std::string_view::npos;
}

// The signed whole number of a word's data, as a double (16 digits fit exactly).
double WordNumber(std::string_view word) {
    const double magnitude = common::ParseNumber(Data(word));
    return word[kInfoLength] == '-' ? -magnitude : magnitude;
}

// The words of one block by their role; each holds the whole word.
using GsiWords = GsiReader::Words;
static_assert(std::tuple_size_v<GsiWords> == kRoles);

const std::optional<std::string_view>& At(const GsiWords& words, GsiRole role) {
    return words[static_cast<std::size_t>(role)];
}

// A length word's value in metres, or nothing for a unit no length has or data that is no
// number.
std::optional<double> MetresOf(std::string_view word) {
    const GsiLengthUnit* unit = FindUnit(kLengthUnits, UnitDigit(word));
    if (!unit || !IsDigits(Data(word)))
        return std::nullopt;
    return WordNumber(word) / std::pow(10.0, unit->decimals) * MetresPerUnit(unit->unit);
}

std::optional<double> RadiansOf(std::string_view word) {
    const GsiAngleUnit* unit = FindUnit(kAngleUnits, UnitDigit(word));
    if (!unit || !IsDigits(Data(word)))
        return std::nullopt;
    const double value = WordNumber(word);
    switch (unit->kind) {
    case AngleKind::akGon:
        return value / 1e5 * std::numbers::pi / 200.0;
    case AngleKind::akDegree:
        return value / 1e5 * std::numbers::pi / 180.0;
    case AngleKind::akSexagesimal: {
        const double whole = std::fabs(value);
        const double degrees = std::floor(whole / 1e5);
        const double minutes = std::floor(std::fmod(whole, 1e5) / 1e3);
        const double seconds = std::fmod(whole, 1e3) / 10.0;
        const double angle = degrees + minutes / 60.0 + seconds / 3600.0;
        return (value < 0 ? -angle : angle) * std::numbers::pi / 180.0;
    }
    case AngleKind::akMil:
        return value / 1e4 * std::numbers::pi / 3200.0;
    }
    return std::nullopt;
}

std::optional<std::string> CoordinateOf(const std::optional<std::string_view>& word,
                                        std::size_t line, ReadNotes& notes) {
    if (!word)
        return std::string();
    const GsiLengthUnit& unit = *FindUnit(kLengthUnits, UnitDigit(*word));
    const std::string number = std::string(1, (*word)[kInfoLength]) + std::string(Data(*word));
    const bool easting = word->starts_with("81") || word->starts_with("84");
    return MakeSurveyCoordinate(number, unit.unit, line, notes, unit.decimals,
                                easting ? CoordinateAxis::caEasting
                                        : CoordinateAxis::caNorthOrHeight);
}

bool HasLengthUnit(const std::optional<std::string_view>& word) {
    return !word || FindUnit(kLengthUnits, UnitDigit(*word)) != nullptr;
}

std::string_view NameOf(const GsiWords& words) {
    const std::optional<std::string_view>& id = words[static_cast<std::size_t>(GsiRole::grPointId)];
    return id ? DropPadding(Data(*id)) : std::string_view();
}

std::string_view CodeOf(const GsiWords& words) {
    const std::optional<std::string_view>& code = words[static_cast<std::size_t>(GsiRole::grCode)];
    return code ? DropPadding(Data(*code)) : std::string_view();
}

// Splits the block into its words by role; false (and a note) for a truncated or malformed
// word. A word index given twice is noted; the last one counts.
bool ReadWords(std::string_view block, std::size_t line, ReadNotes& notes, GsiWords& words) {
    std::size_t width = 0;
    for (std::string_view word = NextWord(block); !word.empty(); word = NextWord(block)) {
        if (width == 0)
            width = word.size();
        const bool whole = (width == kGsi8Word || width == kGsi16Word) && word.size() == width &&
                           (word[kInfoLength] == '+' || word[kInfoLength] == '-');
        if (!whole) {
            notes.Add(NoticeKind::nkMalformed, line);
            return false;
        }
        const GsiWordIndex* index = FindWordIndex(word.substr(0, 2));
        if (!index) {
            notes.Add(NoticeKind::nkUnknownWord, line);
            continue;
        }
        if (index->role == GsiRole::grIgnored)
            continue;
        std::optional<std::string_view>& slot = words[static_cast<std::size_t>(index->role)];
        if (slot)
            notes.Add(NoticeKind::nkRepeatedWord, line);
        slot = word;
    }
    return true;
}

// A length word's value in metres, when the block has it and its unit is a length; a word
// in another unit is noted.
std::optional<double> OptionalMetres(const std::optional<std::string_view>& word, double absent,
                                     std::size_t line, ReadNotes& notes) {
    if (!word)
        return absent;
    const std::optional<double> metres = MetresOf(*word);
    if (!metres)
        notes.Add(NoticeKind::nkBadUnit, line);
    return metres;
}

} // namespace

bool GsiReader::SetUpStation(const GsiWords& words, std::size_t line, ReadNotes& notes) {
    const std::optional<double> e = MetresOf(*At(words, GsiRole::grStationEasting));
    const std::optional<double> n = MetresOf(*At(words, GsiRole::grStationNorthing));
    if (!e || !n) {
        notes.Add(NoticeKind::nkBadUnit, line);
        station_.reset();
        return false;
    }
    station_ = PolarStation{*e, *n, std::nullopt};
    if (At(words, GsiRole::grStationHeight)) {
        // A height in no length unit leaves the station without one; the points reduced from
        // it then have no Z, and the note says why.
        const std::optional<double> h =
            OptionalMetres(At(words, GsiRole::grStationHeight), 0.0, line, notes);
        const std::optional<double> instrument =
            OptionalMetres(At(words, GsiRole::grInstrumentHeight), 0.0, line, notes);
        if (h && instrument)
            station_->height = *h + *instrument;
    }
    return true;
}

// The station's own point (84, 85 and the ground height 86), named by word 11, unless a point
// of that name was read before.
std::optional<std::string> GsiReader::ReadStationPoint(const GsiWords& words, std::size_t line,
                                                       ReadNotes& notes) {
    if (!At(words, GsiRole::grPointId))
        return std::nullopt;
    ReadNotes made;
    const std::optional<std::string_view> height = At(words, GsiRole::grStationHeight);
    const std::optional<std::string> n =
        CoordinateOf(At(words, GsiRole::grStationNorthing), line, made);
    const std::optional<std::string> e =
        CoordinateOf(At(words, GsiRole::grStationEasting), line, made);
    const std::optional<std::string> z =
        HasLengthUnit(height) ? CoordinateOf(height, line, made) : std::string();
    if (!n || !e || !z) {
        notes.Merge(made);
        return std::nullopt;
    }
    const std::string point =
        pointbook::MakePointLine(MakeSurveyName(NameOf(words), line, made),
                                 MakeSurveyName(CodeOf(words), line, made), *n, *e, *z);
    if (!seen_.IsNewStation(point, line, notes))
        return std::nullopt;
    notes.Merge(made);
    seen_.Remember(point);
    return point;
}

std::optional<std::string> GsiReader::ReadTargetPoint(const GsiWords& words, std::size_t line,
                                                      ReadNotes& notes) {
    if (!HasLengthUnit(At(words, GsiRole::grEasting)) ||
        !HasLengthUnit(At(words, GsiRole::grNorthing)) ||
        !HasLengthUnit(At(words, GsiRole::grHeight))) {
        notes.Add(NoticeKind::nkBadUnit, line);
        return std::nullopt;
    }
    const std::optional<std::string> n = CoordinateOf(At(words, GsiRole::grNorthing), line, notes);
    const std::optional<std::string> e = CoordinateOf(At(words, GsiRole::grEasting), line, notes);
    const std::optional<std::string> z = CoordinateOf(At(words, GsiRole::grHeight), line, notes);
    if (!n || !e || !z)
        return std::nullopt;
    return pointbook::MakePointLine(MakeSurveyName(NameOf(words), line, notes),
                                    MakeSurveyName(CodeOf(words), line, notes), *n, *e, *z);
}

std::optional<std::string> GsiReader::ReduceObservation(const GsiWords& words, std::size_t line,
                                                        ReadNotes& notes) const {
    if (!station_) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    const std::optional<double> direction = RadiansOf(*At(words, GsiRole::grDirection));
    const std::optional<double> zenith = RadiansOf(*At(words, GsiRole::grZenith));
    const std::optional<double> slope = MetresOf(*At(words, GsiRole::grSlopeDistance));
    const std::optional<double> reflector = At(words, GsiRole::grReflectorHeight)
                                                ? MetresOf(*At(words, GsiRole::grReflectorHeight))
                                                : std::optional<double>(0.0);
    if (!direction || !zenith || !slope || !reflector) {
        notes.Add(NoticeKind::nkBadUnit, line);
        return std::nullopt;
    }
    return MakeReducedPointLine(NameOf(words), CodeOf(words), *station_,
                                {*direction, *zenith, *slope, *reflector}, line, notes);
}

std::optional<std::string> GsiReader::Read(std::string_view block, std::size_t line,
                                           ReadNotes& notes) {
    block = common::Trim(block);
    if (block.empty())
        return std::nullopt;
    if (block.front() == '*')
        block.remove_prefix(1);
    GsiWords words;
    if (!ReadWords(block, line, notes, words))
        return std::nullopt;
    const bool sets_up_station =
        At(words, GsiRole::grStationEasting) && At(words, GsiRole::grStationNorthing);
    if (sets_up_station && !SetUpStation(words, line, notes))
        return std::nullopt;

    const bool has_coordinates = At(words, GsiRole::grEasting) && At(words, GsiRole::grNorthing);
    const bool has_observation = At(words, GsiRole::grDirection) && At(words, GsiRole::grZenith) &&
                                 At(words, GsiRole::grSlopeDistance);
    if (!has_coordinates && !has_observation) {
        if (sets_up_station)
            return ReadStationPoint(words, line, notes);
        // A block with part of a station only sets it up; any other holds measurements only.
        if (!At(words, GsiRole::grStationEasting))
            notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    if (!At(words, GsiRole::grPointId)) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    std::optional<std::string> point = has_coordinates ? ReadTargetPoint(words, line, notes)
                                                       : ReduceObservation(words, line, notes);
    if (point)
        seen_.Remember(*point);
    return point;
}

} // namespace exchange
