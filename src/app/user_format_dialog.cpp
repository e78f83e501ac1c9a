// The format dialog and the export's settings.
#include "app/user_format_dialog.h"

#include "app/content_text.h"
#include "app/error_box.h"
#include "app/screen_placement.h"
#include "app/window_fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include <utility>

namespace app {
namespace {

// Each list's own field code, as the form's designer gave it: output field k holds k - 1.
constexpr const char* kTagProperty = "tag";

// Places of the form's parts (client pixels); the lists stand in a column on the left, the
// name, extension and sequence box on the right.
constexpr QRect kFormatGroupPlace(8, 8, 404, 186);
constexpr int kListLeft = 16;
constexpr int kListTop = 26;
constexpr int kListStep = 31;
constexpr int kRightLeft = 208;

// An edit box under its title label, as the name and the extension stand.
struct TitledEdit {
    const char* label_name;
    const char* title;
    const char* edit_name;
    const char* text;
    int limit; // characters
    int top;   // of the title
    int width; // of the edit box
};

QLineEdit* AddTitledEdit(QWidget& parent, const TitledEdit& place) {
    auto* label = new QLabel(Utf8(place.title), &parent);
    label->setObjectName(QString::fromLatin1(place.label_name));
    label->setGeometry(kRightLeft, place.top, 180, 22);
    auto* edit = new QLineEdit(&parent);
    edit->setObjectName(QString::fromLatin1(place.edit_name));
    edit->setMaxLength(place.limit);
    edit->setText(Utf8(place.text));
    edit->setGeometry(kRightLeft, place.top + 24, place.width, 24);
    label->setBuddy(edit);
    return edit;
}

} // namespace

UserFormatDialog::UserFormatDialog(QWidget* owner, std::filesystem::path current_directory,
                                   std::filesystem::path program_directory,
                                   exchange::UserFormatTarget target)
    : QDialog(owner), current_directory_(std::move(current_directory)),
      program_directory_(std::move(program_directory)), target_(target) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(Utf8("自定义数据格式"));
    setFont(SongFont(15));
    setFixedSize(kWidth, kHeight);
    BuildForm();
    ShowStoredFormat();
    CentreOnScreen(*this);
}

void UserFormatDialog::BuildForm() {
    format_group_ = new QGroupBox(Utf8("数据格式"), this);
    format_group_->setObjectName(QStringLiteral("GroupBox1"));
    format_group_->setGeometry(kFormatGroupPlace);

    for (int k = 1; k <= static_cast<int>(pointbook::kFieldCount); ++k) {
        const int top = kListTop + (k - 1) * kListStep;
        auto* label = new QLabel(Utf8("字段") + QString::number(k), format_group_);
        label->setObjectName(QStringLiteral("Label%1").arg(k));
        label->setGeometry(kListLeft, top, 48, 24);
        auto* list = new QComboBox(format_group_);
        list->setObjectName(QStringLiteral("ComboBox%1").arg(k));
        list->setProperty(kTagProperty, k - 1);
        list->setGeometry(kListLeft + 52, top, 112, 24);
        label->setBuddy(list);
        field_labels_[static_cast<std::size_t>(k - 1)] = label;
        field_lists_[static_cast<std::size_t>(k - 1)] = list;
    }

    name_edit_ = AddTitledEdit(*format_group_,
                               {"Label6", "数据格式名", "Edit1", "自定义1", kNameLimit, 26, 180});
    extension_edit_ = AddTitledEdit(
        *format_group_, {"Label7", "文件扩展名", "Edit2", "dat", kExtensionLimit, 84, 64});

    serial_number_box_ = new QCheckBox(Utf8("添加序号"), format_group_);
    serial_number_box_->setObjectName(QStringLiteral("CheckBox1"));
    serial_number_box_->setGeometry(kRightLeft, 146, 180, 24);

    ok_button_ = new QPushButton(Utf8("确 定"), this);
    ok_button_->setObjectName(QStringLiteral("BitBtn1"));
    ok_button_->setGeometry(112, 206, 88, 30);
    ok_button_->setDefault(true);
    connect(ok_button_, &QPushButton::clicked, this, [this] { SaveShownFormat(); });

    cancel_button_ = new QPushButton(Utf8("取消"), this);
    cancel_button_->setObjectName(QStringLiteral("BitBtn2"));
    cancel_button_->setGeometry(220, 206, 88, 30);
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

void UserFormatDialog::ShowStoredFormat() {
    exchange::UserFormat format;
    const bool stored = exchange::LoadUserFormat(format, current_directory_, program_directory_);
    if (stored) {
        name_edit_->setText(DecodeContent(format.FormatName));
        extension_edit_->setText(DecodeContent(format.FileExt));
        serial_number_box_->setChecked(format.AddSerialNo == 1);
    }
    // Every list of the form, found by its kind, as the form's loader fills them.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        list->clear();
        for (const exchange::UserFieldCode& code : exchange::kUserFieldCodes)
            list->addItem(Utf8(code.item));
        const int tag = list->property(kTagProperty).toInt();
        list->setCurrentIndex(stored ? format.FieldOrder[static_cast<std::size_t>(tag)] : tag);
    }
}

exchange::UserFormat UserFormatDialog::ShownFormat() const {
    exchange::UserFormat format;
    format.FormatName = EncodeContent(name_edit_->text());
    format.FileExt = EncodeContent(extension_edit_->text());
    for (std::size_t k = 0; k < field_lists_.size(); ++k)
        format.FieldOrder[k] = field_lists_[k]->currentIndex();
    format.AddSerialNo = serial_number_box_->isChecked() ? 1 : 0;
    return format;
}

void UserFormatDialog::SaveShownFormat() {
    if (common::Status error = exchange::SaveUserFormat(ShownFormat(), current_directory_,
                                                        program_directory_, target_)) {
        ShowErrorBox(this, *error);
        return;
    }
    accept();
}

desk::ExportSettings ExportSettingsFor(const std::filesystem::path& program_directory) {
    desk::ExportSettings settings;
    settings.current_directory = std::filesystem::current_path();
    settings.program_directory = program_directory;
    settings.decode = [](std::string_view content) { return DecodeContent(content).toStdString(); };
    return settings;
}

} // namespace app
