// The serial port's settings as the settings file keeps them: port name, baud rate, framing and
// the four flow settings, with the words each is written as, the baud rates of the settings
// dialog's list, and the rule that turns a chosen or stored port name into a usable one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace instrument_link {

enum class BaudRate {
    brCustom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000,
};
enum class StopBits { sbOne, sbOneAndHalf, sbTwo };
enum class DataBits { dbFive, dbSix, dbSeven, dbEight };
enum class Parity { prNone, prOdd, prEven, prMark, prSpace };
enum class RtsControl { rcDisable, rcEnable, rcHandshake, rcToggle };
// The four flow settings summarised in one word (the FlowControl key).
enum class FlowControl { fcHardware, fcSoftware, fcNone, fcCustom };

struct FlowSettings {
    RtsControl ControlRTS = RtsControl::rcDisable;
    bool OutCTSFlow = false;
    bool XonXoffOut = false;
    bool XonXoffIn = false;
};

// Defaults as the transfer window's port is designed: COM1, 1200 baud, 8N1, no flow control.
struct PortSettings {
    std::string Port = "COM1";
    BaudRate Baud = BaudRate::br1200;
    int CustomBaudRate = 9600; // used only with brCustom
    StopBits Stop = StopBits::sbOne;
    DataBits Data = DataBits::dbEight;
    Parity ParityBits = Parity::prNone;
    FlowSettings Flow;
};

// The settings file's words: "Custom", "110", ... "256000"; "1", "1.5", "2"; "5" to "8";
// "None", "Odd", "Even", "Mark", "Space"; "Hardware", "Software", "None", "Custom".
const char* BaudRateWord(BaudRate rate);
const char* StopBitsWord(StopBits bits);
const char* DataBitsWord(DataBits bits);
const char* ParityWord(Parity parity);
const char* FlowControlWord(FlowControl flow);
// The words read back, case ignored; nothing for any other text.
std::optional<BaudRate> ParseBaudRate(std::string_view word);
std::optional<StopBits> ParseStopBits(std::string_view word);
std::optional<DataBits> ParseDataBits(std::string_view word);
std::optional<Parity> ParseParity(std::string_view word);
std::optional<FlowControl> ParseFlowControl(std::string_view word);

// The bits per second of the settings (CustomBaudRate for brCustom).
int BitsPerSecond(const PortSettings& settings);

// Hardware: RTS handshaking with CTS output flow and no XON/XOFF; Software: XON/XOFF both ways,
// RTS disabled, no CTS flow; None: all four off; anything else Custom.
FlowControl SummariseFlow(const FlowSettings& flow);
// Sets the four settings for Hardware, Software or None; Custom leaves them as they are.
void ApplyFlowControl(FlowControl control, FlowSettings& flow);

// The settings dialog's baud rate list: position, item text, rate.
struct BaudRateEntry {
    const char* item;
    BaudRate rate;
};
inline constexpr std::array<BaudRateEntry, 6> BaudRateTable{{
    {"600", BaudRate::br600},
    {"1200", BaudRate::br1200},
    {"2400", BaudRate::br2400},
    {"4800", BaudRate::br4800},
    {"9600", BaudRate::br9600},
    {"19200", BaudRate::br19200},
}};
inline constexpr int kDefaultBaudPosition = 4; // "9600", shown when the rate is not in the list

// The first position of BaudRateTable holding `rate`; nothing when it is not in the list.
std::optional<int> BaudRatePosition(BaudRate rate);

// A port name as the port accepts it: "COMn" with n from 1 to 16 ("COM" may be omitted and is
// matched ignoring case: "7" and "com7" give "COM7"); a device name ("ttyUSB0", "cu.usbserial")
// or a path ("/dev/serial/by-id/...", "\\.\COM20") as it is; anything else, the empty text
// included, gives "COM1". Surrounding blanks are ignored.
std::string UsablePortName(std::string_view name);

} // namespace instrument_link
