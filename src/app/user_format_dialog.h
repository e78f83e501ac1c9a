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
    static constexpr int kNameLimit = 30;     // characters of Edit1
    static constexpr int kExtensionLimit = 3; // characters of Edit2

    // Builds the form with its own values, then shows the stored definition when it is valid.
    // `program_directory` is the folder the settings file's lookup uses after the current
    // directory; `target` says where OK saves.
    UserFormatDialog(
        QWidget* owner, std::filesystem::path current_directory,
        std::filesystem::path program_directory,
        exchange::UserFormatTarget target = exchange::UserFormatTarget::utCurrentDirectory);

    // OK: collects the shown values and saves them. A settings file that cannot be written is
    // reported in the error box and the dialog stays open with the user's values.
    void BitBtn1Click();

    // The form's parts, named after their kind and number on the form; k is 1 to 5.
    QGroupBox* GroupBox1() const { return group_box1_; }
    QLabel* Label(int k) const { return labels_[static_cast<std::size_t>(k - 1)]; }
    QComboBox* ComboBox(int k) const { return combo_boxes_[static_cast<std::size_t>(k - 1)]; }
    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    QCheckBox* CheckBox1() const { return check_box1_; }
    QPushButton* BitBtn1() const { return bit_btn1_; }
    QPushButton* BitBtn2() const { return bit_btn2_; }

private:
    void BuildForm();
    void ShowStoredFormat();
    exchange::USER_DEF_FORMAT ShownFormat() const;

    std::filesystem::path current_directory_;
    std::filesystem::path program_directory_;
    exchange::UserFormatTarget target_;
    QGroupBox* group_box1_ = nullptr;
    std::array<QLabel*, pointbook::kFieldCount> labels_{};
    std::array<QComboBox*, pointbook::kFieldCount> combo_boxes_{};
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QCheckBox* check_box1_ = nullptr;
    QPushButton* bit_btn1_ = nullptr;
    QPushButton* bit_btn2_ = nullptr;
};

// The export's settings for the running program: the process's current directory, the
// program's directory, and the content decoder of the window.
desk::ExportSettings ExportSettingsFor(const std::filesystem::path& program_directory);

} // namespace app
