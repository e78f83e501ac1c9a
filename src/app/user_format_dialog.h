// The user-defined export format on screen: the dialog that shows and saves the stored
// definition, and the settings the window's export reads the definition with. Both look for the
// settings file in the current directory first, then in the program's.
#pragma once

#include "desk/exchange_commands.h"
#include "exchange/user_format.h"

#include <QDialog>

#include <array>
#include <filesystem>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class UserFormatDialog : public QDialog {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 250;
    static constexpr int kNameLimit = 30;     // characters of NameEdit
    static constexpr int kExtensionLimit = 3; // characters of ExtensionEdit

    // Builds the form with its own values, then shows the stored definition when it is valid.
    // `program_directory` is the folder the settings file's lookup uses after the current
    // directory; `target` says where OK saves.
    UserFormatDialog(
        QWidget* owner, std::filesystem::path current_directory,
        std::filesystem::path program_directory,
        exchange::UserFormatTarget target = exchange::UserFormatTarget::utCurrentDirectory);

    // OK: collects the shown values and saves them. A settings file that cannot be written is
    // reported in the error box and the dialog stays open with the user's values.
    void SaveShownFormat();

    // The dialog's parts (they keep the form's object names); k is 1 to 5.
    QGroupBox* FormatGroup() const { return format_group_; }
    QLabel* FieldLabel(int k) const { return field_labels_[static_cast<std::size_t>(k - 1)]; }
    QComboBox* FieldList(int k) const { return field_lists_[static_cast<std::size_t>(k - 1)]; }
    QLineEdit* NameEdit() const { return name_edit_; }
    QLineEdit* ExtensionEdit() const { return extension_edit_; }
    QCheckBox* SerialNumberBox() const { return serial_number_box_; }
    QPushButton* OkButton() const { return ok_button_; }
    QPushButton* CancelButton() const { return cancel_button_; }

private:
    void BuildForm();
    void ShowStoredFormat();
    exchange::UserFormat ShownFormat() const;

    std::filesystem::path current_directory_;
    std::filesystem::path program_directory_;
    exchange::UserFormatTarget target_;
    QGroupBox* format_group_ = nullptr;
    std::array<QLabel*, pointbook::kFieldCount> field_labels_{};
    std::array<QComboBox*, pointbook::kFieldCount> field_lists_{};
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* extension_edit_ = nullptr;
    QCheckBox* serial_number_box_ = nullptr;
    QPushButton* ok_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};

// The export's settings for the running program: the process's current directory, the
// program's directory, and the content decoder of the window.
desk::ExportSettings ExportSettingsFor(const std::filesystem::path& program_directory);

} // namespace app
