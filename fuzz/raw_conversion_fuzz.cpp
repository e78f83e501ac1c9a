// The raw measurement text builders on arbitrary payloads, unit settings and numbers: every
// entry opens with its tag, and those with names and codes (taken up to their first zero byte)
// hold no zero byte (INST and JOB fields are only trimmed, so zero bytes inside stay); a UNIT
// sub-record leaves only valid units, angles in degrees show minutes and seconds below 60, and the
// rounding of decimals agrees with the C library's correctly rounded printf except on exact ties,
// which go away from zero.
#include "fuzz_check.h"
#include "measure/raw_conversion.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace measure;

enum class ZeroBytes { zbNone, zbInside };

void CheckEntry(std::string_view tag, const std::optional<std::string>& entry,
                ZeroBytes zero_bytes = ZeroBytes::zbNone) {
    if (!entry)
        return;
    fuzz_check::Require(entry->substr(0, tag.size()) == tag, "an entry opens with its tag");
    if (zero_bytes == ZeroBytes::zbNone)
        fuzz_check::Require(entry->find('\0') == std::string::npos,
                            "an entry of names and codes holds no zero byte");
}

void CheckUnits(const RawUnits& units) {
    const auto distance = static_cast<int>(units.RawDistanceUnit);
    const auto angle = static_cast<int>(units.RawAngleUnit);
    fuzz_check::Require(distance >= 0 && distance <= 1 && angle >= 0 && angle <= 2,
                        "the units stay valid");
}

void CheckDegrees(std::uint32_t seconds) {
    const std::string text = AngleText(seconds, RawUnits{});
    unsigned degrees = 0, minutes = 0, rest = 0;
    char end = 0;
    fuzz_check::Require(std::sscanf(text.c_str(), "%u.%2u%2u%c", &degrees, &minutes, &rest, &end) ==
                                3 &&
                            minutes < 60 && rest < 60,
                        "an angle in degrees shows minutes and seconds below 60");
    fuzz_check::Require(degrees == (seconds / 3600) % 65536, "degrees wrap at 16 bits");
}

// Whether the exact value of |value| has exactly 5 and then zeros after `decimals` decimals.
bool IsTie(double value, int decimals) {
    static char exact[1500];
    std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(value));
    const std::string_view digits(exact);
    const std::size_t next = digits.find('.') + 1 + static_cast<std::size_t>(decimals);
    return digits[next] == '5' && digits.find_first_not_of('0', next + 1) == std::string_view::npos;
}

void CheckRounding(double value, int decimals) {
    const std::string text = RoundedDecimalText(value, decimals);
    if (!std::isfinite(value))
        return;
    const std::size_t point = text.find('.');
    fuzz_check::Require(decimals == 0
                            ? point == std::string::npos
                            : point != std::string::npos && point > 0 &&
                                  text.size() - point - 1 == static_cast<std::size_t>(decimals),
                        "a rounded text has exactly its decimals");
    const double shown = std::strtod(text.c_str(), nullptr);
    fuzz_check::Require(!(shown == 0 && text[0] == '-'), "a rounded zero has no sign");
    if (IsTie(value, decimals)) {
        fuzz_check::Require(std::fabs(shown) >= std::fabs(value), "a tie rounds away from zero");
        return;
    }
    static char expected[1500];
    std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
    std::string_view wanted(expected);
    if (wanted.front() == '-' && std::strtod(expected, nullptr) == 0)
        wanted.remove_prefix(1);
    fuzz_check::Require(text == wanted, "a rounded text is the nearest with its decimals");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    RawUnits units;
    units.RawDistanceUnit = static_cast<DistanceUnit>(input.ConsumeIntegralInRange(0, 1));
    units.RawAngleUnit = static_cast<AngleUnit>(input.ConsumeIntegralInRange(0, 2));
    const double number = input.ConsumeFloatingPoint<double>();
    const int decimals = input.ConsumeIntegralInRange(0, 9);
    const std::uint32_t seconds = input.ConsumeIntegral<std::uint32_t>();
    std::array<std::uint8_t, kRawPayloadLength> bytes{};
    input.ConsumeData(bytes.data(), bytes.size());
    const RawPayload payload(bytes);

    CheckEntry("CRD:  ", CrdText(payload, units));
    CheckEntry("DIST: ", DistText(payload, units));
    CheckEntry("ANG:  ", AngText(payload, units));
    CheckEntry("STN:  ", StnText(payload, units));
    CheckEntry("BKB:  ", BkbText(payload, units));
    CheckEntry("PT:   ", PtText(payload, units));
    CheckEntry("INST: ", InstText(payload), ZeroBytes::zbInside);
    CheckEntry("JOB:  ", JobText(payload), ZeroBytes::zbInside);
    CheckEntry("UNIT: ", UnitText(payload, units));
    CheckUnits(units);

    CheckDegrees(seconds);
    (void)AngleText(seconds, units);
    (void)FloatLengthText(static_cast<float>(number), units);
    (void)TemperatureText(ReadBE16(payload.subspan<0, 2>()), payload[2]);
    (void)PressureText(ReadBE16(payload.subspan<0, 2>()), payload[2]);
    CheckRounding(number, decimals);
    return 0;
}
