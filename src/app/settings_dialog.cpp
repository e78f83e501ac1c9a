// The settings dialog and the names of its port list.
#include "app/settings_dialog.h"

#include "app/content_text.h"
#include "app/error_box.h"
#include "app/modal_window.h"
#include "app/screen_placement.h"
#include "app/window_fonts.h"
#include "link/serial/serial_device_name.h"
#include "link/settings_file.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <system_error>
#include <tuple>
#include <utility>

namespace app {
namespace {

// LabelN and its drop-down list ComboBoxN on one row of the group box, `top` pixels down.
std::pair<QLabel*, QComboBox*> AddLabelledList(QGroupBox& group, const char* caption, int number,
                                               int top) {
    auto* label = new QLabel(Utf8(caption), &group);
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    label->setGeometry(20, top + 2, 64, 24);
    auto* list = new QComboBox(&group);
    list->setObjectName(QStringLiteral("ComboBox%1").arg(number));
    list->setGeometry(92, top, 156, 26);
    label->setBuddy(list);
    return {label, list};
}

bool DeviceExists(const std::string& port) {
    std::error_code error;
    return std::filesystem::exists(instrument_link::SerialDeviceName(port), error);
}

} // namespace

std::vector<std::string> ListedPortNames(const std::vector<instrument_link::ListedPort>& system,
                                         const std::string& stored) {
    std::vector<std::string> names;
    for (const instrument_link::ListedPort& port : system) {
        const bool numbered = instrument_link::ComPortNumber(port.name).has_value();
        names.push_back(numbered || port.location.empty() ? port.name : port.location);
    }
    if (!stored.empty() && std::find(names.begin(), names.end(), stored) == names.end() &&
        DeviceExists(stored))
        names.push_back(stored);
    return names;
}

PortSettingsDialog::PortSettingsDialog(QWidget* owner, instrument_link::PortSettings shown,
                                       PortSettingsStore store,
                                       std::vector<instrument_link::ListedPort> system_ports)
    : QDialog(owner), settings_(std::move(shown)), store_(std::move(store)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(Utf8("通讯设置"));
    // A dialog border with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(SongFont(15));
    setFixedSize(kWidth, kHeight);
    BuildForm();
    FillPortLists(system_ports);
    CentreOnScreen(*this);
}

void PortSettingsDialog::BuildForm() {
    settings_group_ = new QGroupBox(Utf8("设  置"), this);
    settings_group_->setObjectName(QStringLiteral("GroupBox1"));
    settings_group_->setGeometry(16, 12, 268, 152);

    std::tie(port_label_, port_list_) = AddLabelledList(*settings_group_, "串  口", 1, 40);
    std::tie(baud_label_, baud_list_) = AddLabelledList(*settings_group_, "波特率", 2, 94);
    for (const instrument_link::BaudRateEntry& entry : instrument_link::BaudRateTable)
        baud_list_->addItem(Utf8(entry.item));

    ok_button_ = new QPushButton(Utf8("确 定"), this);
    ok_button_->setObjectName(QStringLiteral("Button1"));
    ok_button_->setGeometry(106, 184, 88, 30);
    connect(ok_button_, &QPushButton::clicked, this, [this] { StoreAndClose(); });
}

void PortSettingsDialog::FillPortLists(
    const std::vector<instrument_link::ListedPort>& system_ports) {
    for (const std::string& name : ListedPortNames(system_ports, settings_.Port))
        port_list_->addItem(QString::fromStdString(name));
    port_list_->setCurrentIndex(port_list_->findText(QString::fromStdString(settings_.Port)));

    // A rate the list does not hold (38400 from the file) shows as 9600 and stays on the port.
    const std::optional<int> position = instrument_link::BaudRatePosition(settings_.Baud);
    baud_list_->setCurrentIndex(position.value_or(instrument_link::kDefaultBaudPosition));

    // Only the user's choices run the handler, not the selections made here.
    connect(port_list_, &QComboBox::currentIndexChanged, this, [this] { ApplyChoice(); });
    connect(baud_list_, &QComboBox::currentIndexChanged, this, [this] { ApplyChoice(); });
}

void PortSettingsDialog::ApplyChoice() {
    // No selected port gives the empty name, which the port takes as COM1.
    settings_.Port = instrument_link::UsablePortName(port_list_->currentText().toStdString());
    const int position = baud_list_->currentIndex();
    if (position >= 0 && position < static_cast<int>(instrument_link::BaudRateTable.size()))
        settings_.Baud = instrument_link::BaudRateTable[static_cast<std::size_t>(position)].rate;
}

void PortSettingsDialog::StoreAndClose() {
    const common::Status stored = store_(settings_);
    if (stored) {
        ShowErrorBox(this, *stored);
        return;
    }
    accept();
}

instrument_link::PortSettings
ChoosePortSettings(QWidget& owner, instrument_link::PortSettings current,
                   const std::filesystem::path& current_directory,
                   const std::filesystem::path& program_directory,
                   std::vector<instrument_link::ListedPort> system_ports) {
    instrument_link::LoadPortSettings(current_directory, program_directory, current);
    const std::filesystem::path file = instrument_link::PortSettingsPath(program_directory);
    PortSettingsDialog dialog(
        &owner, std::move(current),
        [file](const instrument_link::PortSettings& settings) {
            return instrument_link::StoreSettings(file, settings);
        },
        std::move(system_ports));
    ExecModal(dialog);
    return dialog.Settings();
}

} // namespace app
