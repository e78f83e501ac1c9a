// The communication settings dialog on the offscreen platform: what it loads, lists and stores.
#include "app/settings_dialog.h"

#include "link/settings_file.h"
#include "modal_script.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using instrument_link::BaudRate;
using instrument_link::ListedPort;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::vector<ListedPort> kTwoPorts = {{"COM1", "/dev/ttyS0", "", "", ""},
                                           {"COM2", "/dev/ttyS1", "", "", ""}};

const std::string kStoredSection = "[ComPort1]\r\n"
                                   "Port=COM2\r\n"
                                   "BaudRate=38400\r\n"
                                   "StopBits=1\r\n"
                                   "DataBits=8\r\n"
                                   "Parity=None\r\n"
                                   "FlowControl=None\r\n";

class SettingsDialogTest : public ::testing::Test {
protected:
    // The dialog as the transfer window opens it (ChoosePortSettings): over `port` with the
    // stored settings read into it, "确 定" storing in the program's directory.
    std::unique_ptr<app::PortSettingsDialog> Make(std::vector<ListedPort> ports = kTwoPorts) {
        instrument_link::LoadPortSettings(current.path(), program.path(), port);
        auto store = [file = SettingsFile()](const instrument_link::PortSettings& settings) {
            return instrument_link::StoreSettings(file, settings);
        };
        return std::make_unique<app::PortSettingsDialog>(nullptr, port, store, std::move(ports));
    }
    std::filesystem::path SettingsFile() const { return program / "Commpara"; }
    QStringList Items(QComboBox* list) const {
        QStringList items;
        for (int index = 0; index < list->count(); ++index)
            items << list->itemText(index);
        return items;
    }

    TempDir current;
    TempDir program;
    instrument_link::PortSettings port;
    testing_support::ModalScript script;
};

TEST_F(SettingsDialogTest, ShowsItsCaptionListsAndCloseBoxOnly) {
    auto port_dialog = Make();
    EXPECT_EQ(port_dialog->windowTitle().toStdString(), "通讯设置");
    EXPECT_EQ(port_dialog->size(), QSize(300, 235));
    EXPECT_EQ(port_dialog->SettingsGroup()->title().toStdString(), "设  置");
    EXPECT_EQ(port_dialog->PortLabel()->text().toStdString(), "串  口");
    EXPECT_EQ(port_dialog->BaudLabel()->text().toStdString(), "波特率");
    EXPECT_EQ(port_dialog->OkButton()->text().toStdString(), "确 定");
    EXPECT_FALSE(port_dialog->PortList()->isEditable());
    EXPECT_FALSE(port_dialog->BaudList()->isEditable());
    EXPECT_EQ(Items(port_dialog->BaudList()),
              (QStringList{"600", "1200", "2400", "4800", "9600", "19200"}));
    const Qt::WindowFlags flags = port_dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(SettingsDialogTest, FirstRunShows1200AndConfirmWritesSixKeys) {
    auto port_dialog = Make();
    EXPECT_EQ(port_dialog->BaudList()->currentText().toStdString(), "1200");
    EXPECT_EQ(port_dialog->PortList()->currentText().toStdString(), "COM1");
    port_dialog->show();
    QTest::mouseClick(port_dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(port_dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(port_dialog->isVisible());
    EXPECT_EQ(ReadBytes(SettingsFile()), "[ComPort1]\r\n"
                                         "Port=COM1\r\n"
                                         "BaudRate=1200\r\n"
                                         "StopBits=1\r\n"
                                         "DataBits=8\r\n"
                                         "Parity=None\r\n"
                                         "FlowControl=None\r\n");
}

TEST_F(SettingsDialogTest, ARateOutsideTheListShows9600AndIsWrittenBackUnchanged) {
    WriteBytes(SettingsFile(), kStoredSection);
    auto port_dialog = Make();
    EXPECT_EQ(port.Baud, BaudRate::br38400);
    EXPECT_EQ(port.Port, "COM2");
    EXPECT_EQ(port_dialog->BaudList()->currentText().toStdString(), "9600");
    EXPECT_EQ(port_dialog->PortList()->currentText().toStdString(), "COM2");
    port_dialog->StoreAndClose();
    EXPECT_EQ(ReadBytes(SettingsFile()), kStoredSection);
}

TEST_F(SettingsDialogTest, AStoredPortThatIsGoneIsNotSelectedAndABaudChoiceSetsCom1) {
    const std::string gone = (program / "ttyUSB-gone").string();
    WriteBytes(SettingsFile(), "[ComPort1]\r\nPort=" + gone + "\r\nBaudRate=4800\r\n");
    auto port_dialog = Make();
    EXPECT_EQ(port.Port, gone);
    EXPECT_EQ(port_dialog->PortList()->currentIndex(), -1);
    EXPECT_EQ(Items(port_dialog->PortList()), (QStringList{"COM1", "COM2"}));
    port_dialog->BaudList()->setCurrentIndex(5);
    EXPECT_EQ(port_dialog->Settings().Port, "COM1");
    EXPECT_EQ(port_dialog->Settings().Baud, BaudRate::br19200);
}

TEST_F(SettingsDialogTest, AStoredDeviceTheSystemDoesNotReportIsListedAndSelected) {
    // A pseudo-terminal is never reported; any existing device path stands for it here.
    const std::filesystem::path device = program / "pts-7";
    WriteBytes(device, "");
    WriteBytes(SettingsFile(), "[ComPort1]\r\nPort=" + device.string() + "\r\n");
    auto port_dialog = Make();
    EXPECT_EQ(Items(port_dialog->PortList()),
              (QStringList{"COM1", "COM2", QString::fromStdString(device.string())}));
    EXPECT_EQ(port_dialog->PortList()->currentIndex(), 2);
}

TEST_F(SettingsDialogTest, ChoicesApplyAtOnceAndTheCloseBoxKeepsThemWithoutStoring) {
    auto port_dialog = Make();
    port_dialog->show();
    port_dialog->PortList()->setCurrentIndex(1);
    EXPECT_EQ(port_dialog->Settings().Port, "COM2");
    EXPECT_EQ(port_dialog->Settings().Baud, BaudRate::br1200);
    port_dialog->BaudList()->setCurrentIndex(4);
    EXPECT_EQ(port_dialog->Settings().Baud, BaudRate::br9600);
    port_dialog->close();
    EXPECT_EQ(port_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(port_dialog->Settings().Port, "COM2");
    EXPECT_EQ(port_dialog->Settings().Baud, BaudRate::br9600);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(SettingsDialogTest, TheUserFormatSectionSurvivesAStore) {
    const std::string user_format = "[UserDefFormat1]\r\n"
                                    "FormatName=\xD7\xD4\xB6\xA8\xD2\xE5\r\n"
                                    "FileExt=dat\r\n";
    WriteBytes(SettingsFile(), user_format);
    auto port_dialog = Make();
    port_dialog->PortList()->setCurrentIndex(1);
    port_dialog->StoreAndClose();
    EXPECT_EQ(ReadBytes(SettingsFile()), user_format + "[ComPort1]\r\n"
                                                       "Port=COM2\r\n"
                                                       "BaudRate=1200\r\n"
                                                       "StopBits=1\r\n"
                                                       "DataBits=8\r\n"
                                                       "Parity=None\r\n"
                                                       "FlowControl=None\r\n");
}

TEST_F(SettingsDialogTest, ASettingsFileInEitherDirectoryLoadsTheProgramDirectorysFile) {
    struct Case {
        bool in_current;
        bool in_program;
        BaudRate expected;
    };
    const Case cases[] = {
        {false, false, BaudRate::br1200},
        {true, false, BaudRate::br1200}, // found, but the program's directory has none
        {false, true, BaudRate::br2400},
        {true, true, BaudRate::br2400},
    };
    for (const Case& test : cases) {
        std::filesystem::remove(current / "Commpara");
        std::filesystem::remove(SettingsFile());
        if (test.in_current)
            WriteBytes(current / "Commpara", "[ComPort1]\r\nBaudRate=4800\r\n");
        if (test.in_program)
            WriteBytes(SettingsFile(), "[ComPort1]\r\nBaudRate=2400\r\n");
        port = {};
        auto port_dialog = Make();
        EXPECT_EQ(port.Baud, test.expected) << test.in_current << test.in_program;
    }
}

TEST_F(SettingsDialogTest, ASettingsFileThatCannotBeWrittenIsShownAndTheDialogStaysOpen) {
    std::filesystem::create_directory(SettingsFile()); // a folder where the file should be
    auto port_dialog = Make();
    port_dialog->show();
    script.Press(QMessageBox::Ok);
    QTest::mouseClick(port_dialog->OkButton(), Qt::LeftButton);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_NE(script.boxes[0].text.find("Commpara"), std::string::npos) << script.boxes[0].text;
    EXPECT_TRUE(port_dialog->isVisible());
    // The close box then goes on with the choices.
    port_dialog->close();
    EXPECT_EQ(port_dialog->result(), QDialog::Rejected);
}

TEST(ListedPortNames, NumberedDevicesAsComOthersByPathThenAnExistingStoredPort) {
    TempDir folder;
    const std::filesystem::path device = folder / "pts-3";
    WriteBytes(device, "");
    const std::vector<ListedPort> system = {{"COM1", "/dev/ttyS0", "", "", ""},
                                            {"ttyUSB0", "/dev/ttyUSB0", "", "", ""}};
    EXPECT_EQ(app::ListedPortNames(system, device.string()),
              (std::vector<std::string>{"COM1", "/dev/ttyUSB0", device.string()}));
    EXPECT_EQ(app::ListedPortNames(system, "/dev/ttyUSB0"),
              (std::vector<std::string>{"COM1", "/dev/ttyUSB0"}));
    EXPECT_EQ(app::ListedPortNames(system, (folder / "gone").string()),
              (std::vector<std::string>{"COM1", "/dev/ttyUSB0"}));
}

} // namespace
