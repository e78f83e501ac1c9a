// The port section of the settings file: read with each key's fallback, written in place around
// other lines.
#include "link/settings_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace instrument_link;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

const char* const kDesignedSection = "[ComPort1]\r\n"
                                     "Port=COM1\r\n"
                                     "BaudRate=1200\r\n"
                                     "StopBits=1\r\n"
                                     "DataBits=8\r\n"
                                     "Parity=None\r\n"
                                     "FlowControl=None\r\n";

PortSettings Com2At9600() {
    PortSettings settings;
    settings.Port = "COM2";
    settings.Baud = BaudRate::br9600;
    return settings;
}

PortSettings Loaded(const std::string& file_bytes, PortSettings settings = {}) {
    TempDir dir;
    WriteBytes(dir / "Commpara", file_bytes);
    LoadSettings(dir / "Commpara", settings);
    return settings;
}

// ---- Storing ----

TEST(StoreSettings, AFirstStoreCreatesTheSectionWithSixKeys) {
    TempDir dir;
    ASSERT_FALSE(StoreSettings(PortSettingsPath(dir.path()), PortSettings{}));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), kDesignedSection);
}

TEST(StoreSettings, WritesTheStoredExampleLineByLine) {
    TempDir dir;
    ASSERT_FALSE(StoreSettings(dir / "Commpara", Com2At9600()));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), "[ComPort1]\r\nPort=COM2\r\nBaudRate=9600\r\n"
                                           "StopBits=1\r\nDataBits=8\r\nParity=None\r\n"
                                           "FlowControl=None\r\n");
}

TEST(StoreSettings, AppendsAMissingSectionAndKeepsTheOtherSectionByteForByte) {
    TempDir dir;
    const std::string user_format = "[UserDefFormat1]\nDefName=\xD7\xD4\xB6\xA8\nDefFileExt=dat\n"
                                    "DefOrderWord=0 1 2 3 4\nDefSerialNo=0";
    WriteBytes(dir / "Commpara", user_format);
    ASSERT_FALSE(StoreSettings(dir / "Commpara", PortSettings{}));
    // The last line had no line end: it gets CR LF before the new section.
    EXPECT_EQ(ReadBytes(dir / "Commpara"), user_format + "\r\n" + kDesignedSection);
}

TEST(StoreSettings, ReplacesKeysWhereTheyStandMatchedIgnoringCase) {
    TempDir dir;
    WriteBytes(dir / "Commpara", "; port of the station\r\n"
                                 "[comport1]\r\n"
                                 "  port = COM5\r\n"
                                 "BAUDRATE=4800\n"
                                 "Parity=Odd\r\n"
                                 "\r\n"
                                 "[UserDefFormat1]\r\n"
                                 "DefName=x\r\n");
    ASSERT_FALSE(StoreSettings(dir / "Commpara", Com2At9600()));
    // Replaced lines keep their own line end; missing keys follow the section's last key.
    EXPECT_EQ(ReadBytes(dir / "Commpara"), "; port of the station\r\n"
                                           "[comport1]\r\n"
                                           "Port=COM2\r\n"
                                           "BaudRate=9600\n"
                                           "Parity=None\r\n"
                                           "StopBits=1\r\n"
                                           "DataBits=8\r\n"
                                           "FlowControl=None\r\n"
                                           "\r\n"
                                           "[UserDefFormat1]\r\n"
                                           "DefName=x\r\n");
}

TEST(StoreSettings, AddsKeysRightAfterAnEmptySectionsHeader) {
    TempDir dir;
    WriteBytes(dir / "Commpara", "[ComPort1]\r\n[Other]\r\nKey=1\r\n");
    ASSERT_FALSE(StoreSettings(dir / "Commpara", PortSettings{}));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), std::string(kDesignedSection) + "[Other]\r\nKey=1\r\n");
}

TEST(StoreSettings, AHeaderWithoutLineEndAtTheEndGetsOneBeforeItsKeys) {
    TempDir dir;
    WriteBytes(dir / "Commpara", "[ComPort1]");
    ASSERT_FALSE(StoreSettings(dir / "Commpara", PortSettings{}));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), kDesignedSection);
}

TEST(StoreSettings, WritesCustomBaudRateOnlyForACustomRate) {
    TempDir dir;
    PortSettings settings;
    settings.Baud = BaudRate::brCustom;
    settings.CustomBaudRate = 250000;
    ASSERT_FALSE(StoreSettings(dir / "Commpara", settings));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), "[ComPort1]\r\nPort=COM1\r\nBaudRate=Custom\r\n"
                                           "CustomBaudRate=250000\r\nStopBits=1\r\nDataBits=8\r\n"
                                           "Parity=None\r\nFlowControl=None\r\n");
    // A stored CustomBaudRate stays when the rate is no longer custom.
    settings.Baud = BaudRate::br4800;
    ASSERT_FALSE(StoreSettings(dir / "Commpara", settings));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), "[ComPort1]\r\nPort=COM1\r\nBaudRate=4800\r\n"
                                           "CustomBaudRate=250000\r\nStopBits=1\r\nDataBits=8\r\n"
                                           "Parity=None\r\nFlowControl=None\r\n");
}

TEST(StoreSettings, SummarisesTheFlowSettingsInOneWord) {
    struct Case {
        FlowSettings flow;
        const char* word;
    };
    const Case cases[] = {
        {{RtsControl::rcHandshake, true, false, false}, "Hardware"},
        {{RtsControl::rcDisable, false, true, true}, "Software"},
        {{RtsControl::rcDisable, false, false, false}, "None"},
        {{RtsControl::rcEnable, false, false, false}, "Custom"},
        {{RtsControl::rcHandshake, false, false, false}, "Custom"},
        {{RtsControl::rcDisable, false, true, false}, "Custom"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        PortSettings settings;
        settings.Flow = c.flow;
        ASSERT_FALSE(StoreSettings(dir / "Commpara", settings));
        std::string bytes = ReadBytes(dir / "Commpara");
        EXPECT_NE(bytes.find(std::string("FlowControl=") + c.word + "\r\n"), std::string::npos)
            << c.word;
    }
}

TEST(StoreSettings, WritesEveryWordOfEachKey) {
    TempDir dir;
    PortSettings settings;
    settings.Port = "/dev/ttyUSB0";
    settings.Baud = BaudRate::br115200;
    settings.Stop = StopBits::sbOneAndHalf;
    settings.Data = DataBits::dbSeven;
    settings.ParityBits = Parity::prSpace;
    ASSERT_FALSE(StoreSettings(dir / "Commpara", settings));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), "[ComPort1]\r\nPort=/dev/ttyUSB0\r\nBaudRate=115200\r\n"
                                           "StopBits=1.5\r\nDataBits=7\r\nParity=Space\r\n"
                                           "FlowControl=None\r\n");
}

TEST(StoreSettings, FailsOnADirectoryAndUnderARegularFileLeavingThemAsTheyWere) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Commpara");
    common::Status error = StoreSettings(dir / "Commpara", PortSettings{});
    ASSERT_TRUE(error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Commpara"));

    WriteBytes(dir / "plain", "x");
    error = StoreSettings(dir / "plain" / "Commpara", PortSettings{});
    ASSERT_TRUE(error);
    EXPECT_EQ(ReadBytes(dir / "plain"), "x");
    EXPECT_FALSE(error->Message().empty());
}

// ---- Loading ----

TEST(LoadSettings, ReadsEveryKeyOfTheSection) {
    PortSettings settings = Loaded("[ComPort1]\r\nPort=COM3\r\nBaudRate=19200\r\nStopBits=2\r\n"
                                   "DataBits=7\r\nParity=Even\r\nFlowControl=Hardware\r\n");
    EXPECT_EQ(settings.Port, "COM3");
    EXPECT_EQ(settings.Baud, BaudRate::br19200);
    EXPECT_EQ(settings.Stop, StopBits::sbTwo);
    EXPECT_EQ(settings.Data, DataBits::dbSeven);
    EXPECT_EQ(settings.ParityBits, Parity::prEven);
    EXPECT_EQ(SummariseFlow(settings.Flow), FlowControl::fcHardware);
    EXPECT_TRUE(settings.Flow.OutCTSFlow);
}

TEST(LoadSettings, ValuesFallBackAsTheKeyTableSays) {
    struct Case {
        const char* line;
        std::function<bool(const PortSettings&)> holds;
    };
    PortSettings start; // every setting away from its fallback
    start.Port = "COM9";
    start.Baud = BaudRate::br600;
    start.Stop = StopBits::sbTwo;
    start.Data = DataBits::dbFive;
    start.ParityBits = Parity::prMark;
    start.Flow = {RtsControl::rcToggle, true, false, true};
    const Case cases[] = {
        {"Port=7", [](auto& s) { return s.Port == "COM7"; }},
        {"Port=com16", [](auto& s) { return s.Port == "COM16"; }},
        {"Port=COM20", [](auto& s) { return s.Port == "COM1"; }},
        {"Port=COM0", [](auto& s) { return s.Port == "COM1"; }},
        {"Port=printer", [](auto& s) { return s.Port == "COM1"; }},
        {"Port=", [](auto& s) { return s.Port == "COM1"; }},
        {"Port=ttyUSB0", [](auto& s) { return s.Port == "ttyUSB0"; }},
        {"Port=/dev/serial/by-id/usb-FTDI-if00",
         [](auto& s) { return s.Port == "/dev/serial/by-id/usb-FTDI-if00"; }},
        {"BaudRate=38400", [](auto& s) { return s.Baud == BaudRate::br38400; }},
        {"BaudRate=256000", [](auto& s) { return s.Baud == BaudRate::br256000; }},
        {"BaudRate=1234", [](auto& s) { return s.Baud == BaudRate::br9600; }},
        {"BaudRate=cUsToM",
         [](auto& s) { return s.Baud == BaudRate::brCustom && s.CustomBaudRate == 9600; }},
        {"StopBits=1.5", [](auto& s) { return s.Stop == StopBits::sbOneAndHalf; }},
        {"StopBits=3", [](auto& s) { return s.Stop == StopBits::sbOne; }},
        {"DataBits=6", [](auto& s) { return s.Data == DataBits::dbSix; }},
        {"DataBits=9", [](auto& s) { return s.Data == DataBits::dbEight; }},
        {"Parity=odd", [](auto& s) { return s.ParityBits == Parity::prOdd; }},
        {"Parity=Sometimes", [](auto& s) { return s.ParityBits == Parity::prNone; }},
        {"FlowControl=SOFTWARE",
         [](auto& s) { return SummariseFlow(s.Flow) == FlowControl::fcSoftware; }},
        {"FlowControl=none", [](auto& s) { return SummariseFlow(s.Flow) == FlowControl::fcNone; }},
        {"FlowControl=Custom",
         [](auto& s) { return s.Flow.ControlRTS == RtsControl::rcToggle && s.Flow.XonXoffIn; }},
        {"FlowControl=Both",
         [](auto& s) { return s.Flow.ControlRTS == RtsControl::rcToggle && s.Flow.XonXoffIn; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(Loaded(std::string("[ComPort1]\r\n") + c.line + "\r\n", start)))
            << c.line;
}

TEST(LoadSettings, ReadsCustomBaudRateOnlyWithACustomRate) {
    PortSettings custom = Loaded("[ComPort1]\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\n");
    EXPECT_EQ(custom.Baud, BaudRate::brCustom);
    EXPECT_EQ(custom.CustomBaudRate, 250000);
    EXPECT_EQ(BitsPerSecond(custom), 250000);
    PortSettings bad = Loaded("[ComPort1]\r\nBaudRate=Custom\r\nCustomBaudRate=fast\r\n");
    EXPECT_EQ(bad.CustomBaudRate, 9600);
    PortSettings start;
    start.CustomBaudRate = 777;
    PortSettings ignored =
        Loaded("[ComPort1]\r\nBaudRate=2400\r\nCustomBaudRate=250000\r\n", start);
    EXPECT_EQ(ignored.CustomBaudRate, 777);
    EXPECT_EQ(BitsPerSecond(ignored), 2400);
}

TEST(LoadSettings, MissingKeysSectionsAndFilesLeaveTheSettingsAsTheyAre) {
    PortSettings start;
    start.Port = "COM4";
    start.Baud = BaudRate::br4800;
    PortSettings other_section = Loaded("[UserDefFormat1]\r\nPort=COM2\r\n", start);
    EXPECT_EQ(other_section.Port, "COM4");
    PortSettings only_port = Loaded("[ComPort1]\r\nPort=COM2\r\n", start);
    EXPECT_EQ(only_port.Port, "COM2");
    EXPECT_EQ(only_port.Baud, BaudRate::br4800);

    TempDir dir;
    PortSettings untouched = start;
    LoadSettings(dir / "Commpara", untouched);
    EXPECT_EQ(untouched.Port, "COM4");
    std::filesystem::create_directory(dir / "Commpara");
    LoadSettings(dir / "Commpara", untouched);
    EXPECT_EQ(untouched.Baud, BaudRate::br4800);
}

TEST(LoadSettings, TheFirstSectionAndTheFirstKeyOfANameCount) {
    PortSettings settings = Loaded("[COMPORT1]\nport=COM3\nPort=COM4\n[ComPort1]\nPort=COM5\n");
    EXPECT_EQ(settings.Port, "COM3");
}

TEST(LoadPortSettings, LoadsTheProgramDirectorysFileWhenEitherIsFound) {
    TempDir current, program;
    PortSettings settings;
    EXPECT_FALSE(LoadPortSettings(current.path(), program.path(), settings));

    WriteBytes(program / "Commpara", "[ComPort1]\r\nBaudRate=38400\r\n");
    EXPECT_TRUE(LoadPortSettings(current.path(), program.path(), settings));
    EXPECT_EQ(settings.Baud, BaudRate::br38400);
    // The file of the current directory only tells that there are settings; they are read
    // from the program's directory.
    WriteBytes(current / "Commpara", "[ComPort1]\r\nBaudRate=600\r\n");
    EXPECT_TRUE(LoadPortSettings(current.path(), program.path(), settings));
    EXPECT_EQ(settings.Baud, BaudRate::br38400);
}

TEST(LoadSettings, ARateOutsideTheListIsKeptAndStoredBack) {
    TempDir dir;
    WriteBytes(dir / "Commpara", "[ComPort1]\r\nPort=COM2\r\nBaudRate=38400\r\n");
    PortSettings settings;
    LoadSettings(dir / "Commpara", settings);
    EXPECT_EQ(BaudRatePosition(settings.Baud), std::nullopt); // the dialog shows "9600"
    ASSERT_FALSE(StoreSettings(dir / "Commpara", settings));
    EXPECT_EQ(ReadBytes(dir / "Commpara"), "[ComPort1]\r\nPort=COM2\r\nBaudRate=38400\r\n"
                                           "StopBits=1\r\nDataBits=8\r\nParity=None\r\n"
                                           "FlowControl=None\r\n");
}

// ---- The dialog's tables and the port name rule ----

TEST(BaudRateTable, MapsTheSixListPositionsToTheirRates) {
    const char* items[] = {"600", "1200", "2400", "4800", "9600", "19200"};
    for (int position = 0; position < 6; ++position) {
        EXPECT_STREQ(BaudRateTable[position].item, items[position]);
        EXPECT_STREQ(BaudRateWord(BaudRateTable[position].rate), items[position]);
        EXPECT_EQ(BaudRatePosition(BaudRateTable[position].rate), position);
    }
    EXPECT_EQ(BaudRatePosition(BaudRate::br110), std::nullopt);
    EXPECT_STREQ(BaudRateTable[kDefaultBaudPosition].item, "9600");
    EXPECT_EQ(BaudRatePosition(PortSettings{}.Baud), 1); // a new port runs at 1200
}

TEST(UsablePortName, AcceptsComNumbersDeviceNamesAndPathsAndFallsBackToCom1) {
    struct Case {
        const char* name;
        const char* usable;
    };
    const Case cases[] = {
        {"COM1", "COM1"},
        {"COM16", "COM16"},
        {"com2", "COM2"},
        {"12", "COM12"},
        {" COM3 ", "COM3"},
        {"COM17", "COM1"},
        {"17", "COM1"},
        {"COM", "COM1"},
        {"COMx", "COM1"},
        {"", "COM1"},
        {"ttyS0", "ttyS0"},
        {"ttyUSB1", "ttyUSB1"},
        {"cu.usbserial-1420", "cu.usbserial-1420"},
        {"/dev/pts/3", "/dev/pts/3"},
        {"\\\\.\\COM20", "\\\\.\\COM20"},
        {"LPT1", "COM1"},
        {"tty S0", "COM1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsablePortName(c.name), c.usable) << "\"" << c.name << "\"";
}

} // namespace
