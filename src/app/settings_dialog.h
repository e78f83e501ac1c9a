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
    // serial ports the system reports. Runs FormCreate.
    PortSettingsDialog(QWidget* owner, instrument_link::PortSettings& port,
                       std::filesystem::path current_directory,
                       std::filesystem::path program_directory,
                       std::vector<instrument_link::ListedPort> system_ports);

    // Both lists' handler: the chosen port name and baud rate go to the port at once.
    void ComboBox1Change();
    // "确 定": stores the port settings, then closes. A settings file that cannot be written is
    // shown in the error box and the dialog stays open.
    void Button1Click();

    // The form's parts, named after their kind and number on the form (ComboBox1, Label2).
    QGroupBox* GroupBox1() const { return group_box1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QComboBox* ComboBox1() const { return combo_box1_; }
    QComboBox* ComboBox2() const { return combo_box2_; }
    QPushButton* Button1() const { return button1_; }

private:
    void BuildForm();
    void FormCreate(const std::vector<instrument_link::ListedPort>& system_ports);

    instrument_link::PortSettings& port_;
    std::filesystem::path current_directory_;
    std::filesystem::path program_directory_;
    QGroupBox* group_box1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QComboBox* combo_box1_ = nullptr;
    QComboBox* combo_box2_ = nullptr;
    QPushButton* button1_ = nullptr;
};

// The names the port list shows: the system's ports in its order, the platform's n-th serial
// device as "COMn" and any other device by its path; then `stored`, when it is not among them
// and its device exists (a pseudo-terminal, a device the system does not report).
std::vector<std::string> ListedPortNames(const std::vector<instrument_link::ListedPort>& system,
                                         const std::string& stored);

} // namespace app
