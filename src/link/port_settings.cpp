// The words of the port settings, the flow summary and the port name rule.
#include "link/port_settings.h"

#include "common/text.h"

#include <cctype>

namespace instrument_link {
namespace {

template <typename Value> struct Word {
    const char* text;
    Value value;
};

constexpr Word<BaudRate> kBaudWords[] = {
    {"Custom", BaudRate::brCustom}, {"110", BaudRate::br110},       {"300", BaudRate::br300},
    {"600", BaudRate::br600},       {"1200", BaudRate::br1200},     {"2400", BaudRate::br2400},
    {"4800", BaudRate::br4800},     {"9600", BaudRate::br9600},     {"14400", BaudRate::br14400},
    {"19200", BaudRate::br19200},   {"38400", BaudRate::br38400},   {"56000", BaudRate::br56000},
    {"57600", BaudRate::br57600},   {"115200", BaudRate::br115200}, {"128000", BaudRate::br128000},
    {"256000", BaudRate::br256000},
};
constexpr Word<StopBits> kStopWords[] = {
    {"1", StopBits::sbOne}, {"1.5", StopBits::sbOneAndHalf}, {"2", StopBits::sbTwo}};
constexpr Word<DataBits> kDataWords[] = {{"5", DataBits::dbFive},
                                         {"6", DataBits::dbSix},
                                         {"7", DataBits::dbSeven},
                                         {"8", DataBits::dbEight}};
constexpr Word<Parity> kParityWords[] = {{"None", Parity::prNone},
                                         {"Odd", Parity::prOdd},
                                         {"Even", Parity::prEven},
                                         {"Mark", Parity::prMark},
                                         {"Space", Parity::prSpace}};
constexpr Word<FlowControl> kFlowWords[] = {{"Hardware", FlowControl::fcHardware},
                                            {"Software", FlowControl::fcSoftware},
                                            {"None", FlowControl::fcNone},
                                            {"Custom", FlowControl::fcCustom}};

template <typename Value, std::size_t N>
const char* WordOf(const Word<Value> (&words)[N], Value value) {
    for (const Word<Value>& word : words)
        if (word.value == value)
            return word.text;
    return words[0].text;
}

template <typename Value, std::size_t N>
std::optional<Value> ValueOf(const Word<Value> (&words)[N], std::string_view text) {
    for (const Word<Value>& word : words)
        if (common::SameIgnoringCase(word.text, text))
            return word.value;
    return std::nullopt;
}

constexpr int kHighestComNumber = 16;

// "1" to "16" (leading zeros allowed): the number, else nothing.
std::optional<int> ComNumber(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
        if (number > kHighestComNumber)
            return std::nullopt;
    }
    if (number < 1)
        return std::nullopt;
    return number;
}

bool IsDeviceName(std::string_view name) {
    bool known_prefix =
        name.starts_with("tty") || name.starts_with("cu.") || name.starts_with("rfcomm");
    if (!known_prefix)
        return false;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

} // namespace

const char* BaudRateWord(BaudRate rate) {
    return WordOf(kBaudWords, rate);
}
const char* StopBitsWord(StopBits bits) {
    return WordOf(kStopWords, bits);
}
const char* DataBitsWord(DataBits bits) {
    return WordOf(kDataWords, bits);
}
const char* ParityWord(Parity parity) {
    return WordOf(kParityWords, parity);
}
const char* FlowControlWord(FlowControl flow) {
    return WordOf(kFlowWords, flow);
}

std::optional<BaudRate> ParseBaudRate(std::string_view word) {
    return ValueOf(kBaudWords, word);
}
std::optional<StopBits> ParseStopBits(std::string_view word) {
    return ValueOf(kStopWords, word);
}
std::optional<DataBits> ParseDataBits(std::string_view word) {
    return ValueOf(kDataWords, word);
}
std::optional<Parity> ParseParity(std::string_view word) {
    return ValueOf(kParityWords, word);
}
std::optional<FlowControl> ParseFlowControl(std::string_view word) {
    return ValueOf(kFlowWords, word);
}

int BitsPerSecond(const PortSettings& settings) {
    if (settings.Baud == BaudRate::brCustom)
        return settings.CustomBaudRate;
    int rate = 0;
    for (char c : std::string_view(BaudRateWord(settings.Baud)))
        rate = rate * 10 + (c - '0');
    return rate;
}

FlowControl SummariseFlow(const FlowSettings& flow) {
    bool no_xon_xoff = !flow.XonXoffOut && !flow.XonXoffIn;
    if (flow.ControlRTS == RtsControl::rcHandshake && flow.OutCTSFlow && no_xon_xoff)
        return FlowControl::fcHardware;
    if (flow.ControlRTS == RtsControl::rcDisable && !flow.OutCTSFlow && flow.XonXoffOut &&
        flow.XonXoffIn)
        return FlowControl::fcSoftware;
    if (flow.ControlRTS == RtsControl::rcDisable && !flow.OutCTSFlow && no_xon_xoff)
        return FlowControl::fcNone;
    return FlowControl::fcCustom;
}

void ApplyFlowControl(FlowControl control, FlowSettings& flow) {
    switch (control) {
    case FlowControl::fcHardware:
        flow = {RtsControl::rcHandshake, true, false, false};
        break;
    case FlowControl::fcSoftware:
        flow = {RtsControl::rcDisable, false, true, true};
        break;
    case FlowControl::fcNone:
        flow = {RtsControl::rcDisable, false, false, false};
        break;
    case FlowControl::fcCustom:
        break;
    }
}

std::optional<int> BaudRatePosition(BaudRate rate) {
    for (std::size_t position = 0; position < BaudRateTable.size(); ++position)
        if (BaudRateTable[position].rate == rate)
            return static_cast<int>(position);
    return std::nullopt;
}

std::string UsablePortName(std::string_view name) {
    name = common::Trim(name);
    std::string_view digits = name;
    if (name.size() >= 3 && common::SameIgnoringCase(name.substr(0, 3), "COM"))
        digits = name.substr(3);
    if (std::optional<int> number = ComNumber(digits))
        return "COM" + std::to_string(*number);
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        IsDeviceName(name))
        return std::string(name);
    return "COM1";
}

} // namespace instrument_link
