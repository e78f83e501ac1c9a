// The communication settings dialog the transfer window shows before it opens its port: an
// editor of one settings value. Every choice in its two lists applies to the value at once (the
// close box keeps them), and "确 定" hands the value to its store. ChoosePortSettings is the
// whole round the window makes: the stored settings loaded, the dialog, the value it leaves.
#pragma once

#include "common/error.h"
#include "link/port_settings.h"
#include "link/serial/serial_port_list.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace app {

// Keeps the settings "确 定" confirmed; an error keeps the dialog open.
using PortSettingsStore = std::function<common::Status(const instrument_link::PortSettings&)>;

class PortSettingsDialog : public QDialog {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 235;

    // Shows `shown`; `system_ports` are the serial ports the system reports. Runs FillPortLists.
    PortSettingsDialog(QWidget* owner, instrument_link::PortSettings shown, PortSettingsStore store,
                       std::vector<instrument_link::ListedPort> system_ports);

    // The settings as the user has chosen them so far.
    const instrument_link::PortSettings& Settings() const { return settings_; }

    // Both lists' handler: the chosen port name and baud rate go to the settings at once.
    void ApplyChoice();
    // "确 定": stores the settings, then closes. A store that fails is shown in the error box
    // and the dialog stays open.
    void StoreAndClose();

    // The dialog's parts (they keep the form's object names: "ComboBox1", "Label2").
    QGroupBox* SettingsGroup() const { return settings_group_; }
    QLabel* PortLabel() const { return port_label_; }
    QLabel* BaudLabel() const { return baud_label_; }
    QComboBox* PortList() const { return port_list_; }
    QComboBox* BaudList() const { return baud_list_; }
    QPushButton* OkButton() const { return ok_button_; }

private:
    void BuildForm();
    void FillPortLists(const std::vector<instrument_link::ListedPort>& system_ports);

    instrument_link::PortSettings settings_;
    PortSettingsStore store_;
    QGroupBox* settings_group_ = nullptr;
    QLabel* port_label_ = nullptr;
    QLabel* baud_label_ = nullptr;
    QComboBox* port_list_ = nullptr;
    QComboBox* baud_list_ = nullptr;
    QPushButton* ok_button_ = nullptr;
};

// The transfer window's round of the dialog: the settings stored in "Commpara" (when it is found
// in the current or the program's directory, the program directory's) read over `current`, the
// dialog opened through ExecModal with "确 定" writing [ComPort1] in the program's directory;
// answers the settings the dialog leaves, however it was closed.
instrument_link::PortSettings
ChoosePortSettings(QWidget& owner, instrument_link::PortSettings current,
                   const std::filesystem::path& current_directory,
                   const std::filesystem::path& program_directory,
                   std::vector<instrument_link::ListedPort> system_ports);

// The names the port list shows: the system's ports in its order, the platform's n-th serial
// device as "COMn" and any other device by its path; then `stored`, when it is not among them
// and its device exists (a pseudo-terminal, a device the system does not report).
std::vector<std::string> ListedPortNames(const std::vector<instrument_link::ListedPort>& system,
                                         const std::string& stored);

} // namespace app
