// The communication settings dialog the transfer window shows before it opens its port.
// It works on the transfer window's port settings directly: loads the stored ones when it opens,
// applies every choice in its two lists at once, and stores them in [ComPort1] on "确 定".
#pragma once

#include "link/port_settings.h"
#include "link/serial/serial_port_list.h"

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace app {

class PortSettingsDialog : public QDialog {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 235;

    // `port` is the transfer window's port and outlives the dialog. `system_ports` are the
    // serial ports the system reports. Runs FillPortLists.
    PortSettingsDialog(QWidget* owner, instrument_link::PortSettings& port,
                       std::filesystem::path current_directory,
                       std::filesystem::path program_directory,
                       std::vector<instrument_link::ListedPort> system_ports);

    // Both lists' handler: the chosen port name and baud rate go to the port at once.
    void ApplyChoice();
    // "确 定": stores the port settings, then closes. A settings file that cannot be written is
    // shown in the error box and the dialog stays open.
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

    instrument_link::PortSettings& port_;
    std::filesystem::path current_directory_;
    std::filesystem::path program_directory_;
    QGroupBox* settings_group_ = nullptr;
    QLabel* port_label_ = nullptr;
    QLabel* baud_label_ = nullptr;
    QComboBox* port_list_ = nullptr;
    QComboBox* baud_list_ = nullptr;
    QPushButton* ok_button_ = nullptr;
};

// The names the port list shows: the system's ports in its order, the platform's n-th serial
// device as "COMn" and any other device by its path; then `stored`, when it is not among them
// and its device exists (a pseudo-terminal, a device the system does not report).
std::vector<std::string> ListedPortNames(const std::vector<instrument_link::ListedPort>& system,
                                         const std::string& stored);

} // namespace app
