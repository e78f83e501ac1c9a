// Settings loaded from a [ComPort1] section reach the device: the pseudo-terminal's own terminal
// settings are read back after the driver opened it. A pseudo-terminal keeps the speed, the stop
// bits and the flow settings, and refuses other data bits and parity, which the trace then says.
#include "link/serial/port_configuration.h"

#include "link/serial/pseudo_terminal.h"
#include "link/serial/serial_device_name.h"
#include "link/serial/serial_driver.h"
#include "link/settings_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <termios.h>

using namespace instrument_link;

namespace {

#if defined(__linux__)
// Linux's speed code for a rate given as a number (BOTHER of the kernel's own headers).
constexpr speed_t kRateAsNumber = 0010000;
#endif

struct SectionCase {
    const char* name;
    const char* keys; // the lines of [ComPort1] after Port=
    speed_t speed;
    bool two_stop_bits;
    bool rts_cts;
    bool xon;  // output stopped by a received XOFF
    bool xoff; // XOFF sent when the input fills up
};

const SectionCase kSections[] = {
    {"OnlyThePort", "", B1200, false, false, false, false}, // only the port: the designed defaults
    {"AllSixKeys",
     "BaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n", B9600,
     false, false, false, false},
    {"Rate600", "BaudRate=600\r\n", B600, false, false, false, false},
    {"TwoStopBits", "BaudRate=19200\r\nStopBits=2\r\n", B19200, true, false, false, false},
    {"Hardware", "BaudRate=38400\r\nFlowControl=Hardware\r\n", B38400, false, true, false, false},
    {"Software", "BaudRate=115200\r\nFlowControl=Software\r\n", B115200, false, false, true, true},
    {"UnrecognisedRate", "BaudRate=bogus\r\n", B9600, false, false, false,
     false}, // unrecognised: 9600
#if defined(__linux__)
    {"CustomRate", "BaudRate=Custom\r\nCustomBaudRate=31250\r\n", kRateAsNumber, false, false,
     false, false},
#endif
};

void PrintTo(const SectionCase& section, std::ostream* out) {
    *out << section.name;
}

class SettingsFromSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SettingsFromSection, ReachTheTerminal) {
    const SectionCase& section = GetParam();
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Open());
    testing_support::TempDir folder;
    testing_support::WriteBytes(folder / "Commpara", "[ComPort1]\r\nPort=" + terminal.SlavePath() +
                                                         "\r\n" + section.keys);
    PortSettings settings;
    LoadSettings(folder / "Commpara", settings);
    ASSERT_EQ(settings.Port, terminal.SlavePath());

    SerialDriver driver;
    ASSERT_FALSE(driver.Open(settings));
    termios applied{};
    ASSERT_EQ(tcgetattr(terminal.SlaveHandle(), &applied), 0);
    EXPECT_EQ(cfgetospeed(&applied), section.speed);
    EXPECT_EQ(cfgetispeed(&applied), section.speed);
    EXPECT_EQ((applied.c_cflag & CSIZE), static_cast<tcflag_t>(CS8));
    EXPECT_EQ((applied.c_cflag & PARENB) != 0, false);
    EXPECT_EQ((applied.c_cflag & CSTOPB) != 0, section.two_stop_bits);
    EXPECT_EQ((applied.c_cflag & CRTSCTS) != 0, section.rts_cts);
    EXPECT_EQ((applied.c_iflag & IXON) != 0, section.xon);
    EXPECT_EQ((applied.c_iflag & IXOFF) != 0, section.xoff);
    // Raw: bytes pass unchanged.
    EXPECT_EQ(applied.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(applied.c_iflag & (ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(applied.c_oflag & OPOST, 0u);
}

INSTANTIATE_TEST_SUITE_P(ComPort1, SettingsFromSection, ::testing::ValuesIn(kSections),
                         [](const ::testing::TestParamInfo<SectionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PortConfiguration, OneWayXonXoffIsSetExactly) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Open());
    PortSettings settings;
    settings.Port = terminal.SlavePath();
    settings.Flow = {RtsControl::rcDisable, false, false, true}; // XOFF sent, none obeyed
    SerialPort port;
    std::vector<std::string> notes;
    ASSERT_FALSE(OpenConfiguredPort(port, settings, notes));
    termios applied{};
    ASSERT_EQ(tcgetattr(terminal.SlaveHandle(), &applied), 0);
    EXPECT_EQ(applied.c_iflag & IXON, 0u);
    EXPECT_NE(applied.c_iflag & IXOFF, 0u);
}

TEST(PortConfiguration, SettingsThePortRefusesAreTracedAndTheOpenGoesOn) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Open());
    PortSettings settings;
    settings.Port = terminal.SlavePath();
    settings.Data = DataBits::dbSeven;
    settings.ParityBits = Parity::prEven;
    settings.Stop = StopBits::sbOneAndHalf;
    std::vector<std::string> notes;
    SerialDriver driver;
    driver.SetTrace([&](const TraceEvent& event) {
        if (event.kind == TraceKind::tkNote)
            notes.push_back(event.text);
    });
    ASSERT_FALSE(driver.Open(settings));
    EXPECT_TRUE(driver.IsOpen());
    auto noted = [&](const std::string& start) {
        return std::any_of(notes.begin(), notes.end(),
                           [&](const std::string& note) { return note.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(noted("data bits 7: "));
    EXPECT_TRUE(noted("parity Even: "));
    EXPECT_TRUE(noted("stop bits 1.5: "));
    // A pseudo-terminal has no modem lines and no serial driver settings.
    EXPECT_TRUE(noted("DTR off: "));
    EXPECT_TRUE(noted("RTS off: "));
    EXPECT_TRUE(noted("low latency: "));
    EXPECT_TRUE(noted("opened "));
}

TEST(PortConfiguration, APortHeldOpenElsewhereIsNotCalledAMatterOfRights) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Open());
    PortSettings settings;
    settings.Port = terminal.SlavePath();
    std::vector<std::string> notes;
    SerialPort holder;
    ASSERT_FALSE(OpenConfiguredPort(holder, settings, notes));

    SerialPort second;
    const common::Status error = OpenConfiguredPort(second, settings, notes);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->operation, "无法打开串口");
    EXPECT_EQ(error->file, terminal.SlavePath());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(holder.IsOpen());
}

TEST(PortConfiguration, WriteTimeoutIsASecondAndATenthPerByte) {
    EXPECT_EQ(WriteTimeout(0).count(), 1000);
    EXPECT_EQ(WriteTimeout(1).count(), 1100);
    EXPECT_EQ(WriteTimeout(32).count(), 4200);
}

struct NameCase {
    const char* port;
    const char* device;
};

TEST(SerialDeviceName, ComNIsTheNthSerialDeviceAndOtherNamesStayAsTheyAre) {
    const NameCase cases[] = {
#if defined(__linux__)
        {"COM1", "/dev/ttyS0"},
        {"com2", "/dev/ttyS1"},
        {"COM16", "/dev/ttyS15"},
        {"COM20", "/dev/ttyS19"},
#endif
        {"ttyUSB0", "ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
         "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
        {"/dev/pts/3", "/dev/pts/3"},
        {"COM", "COM"},
        {"COM0", "COM0"},
        {"COM01", "COM01"},
        {"COM1x", "COM1x"},
        {"COMPORT", "COMPORT"},
    };
    for (const NameCase& name : cases)
        EXPECT_EQ(SerialDeviceName(name.port), name.device) << name.port;
}

TEST(SerialDeviceName, TheNthSerialDeviceIsListedAsComN) {
#if defined(__linux__)
    EXPECT_EQ(ListedPortName("ttyS0"), "COM1");
    EXPECT_EQ(ListedPortName("/dev/ttyS3"), "COM4");
    EXPECT_EQ(ListedPortName("ttyS03"), "ttyS03");
#endif
    EXPECT_EQ(ListedPortName("ttyUSB0"), "ttyUSB0");
    EXPECT_EQ(ListedPortName("ttyS"), "ttyS");
}

} // namespace
