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
constexpr QRect kGroupBox1Place(8, 8, 404, 186);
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
    group_box1_ = new QGroupBox(Utf8("数据格式"), this);
    group_box1_->setObjectName(QStringLiteral("GroupBox1"));
    group_box1_->setGeometry(kGroupBox1Place);

    for (int k = 1; k <= static_cast<int>(pointbook::kFieldCount); ++k) {
        const int top = kListTop + (k - 1) * kListStep;
        auto* label = new QLabel(Utf8("字段") + QString::number(k), group_box1_);
        label->setObjectName(QStringLiteral("Label%1").arg(k));
        label->setGeometry(kListLeft, top, 48, 24);
        auto* list = new QComboBox(group_box1_);
        list->setObjectName(QStringLiteral("ComboBox%1").arg(k));
        list->setProperty(kTagProperty, k - 1);
        list->setGeometry(kListLeft + 52, top, 112, 24);
        label->setBuddy(list);
        labels_[static_cast<std::size_t>(k - 1)] = label;
        combo_boxes_[static_cast<std::size_t>(k - 1)] = list;
    }

    edit1_ = AddTitledEdit(*group_box1_,
                           {"Label6", "数据格式名", "Edit1", "自定义1", kNameLimit, 26, 180});
    edit2_ = AddTitledEdit(*group_box1_,
                           {"Label7", "文件扩展名", "Edit2", "dat", kExtensionLimit, 84, 64});

    check_box1_ = new QCheckBox(Utf8("添加序号"), group_box1_);
    check_box1_->setObjectName(QStringLiteral("CheckBox1"));
    check_box1_->setGeometry(kRightLeft, 146, 180, 24);

    bit_btn1_ = new QPushButton(Utf8("确 定"), this);
    bit_btn1_->setObjectName(QStringLiteral("BitBtn1"));
    bit_btn1_->setGeometry(112, 206, 88, 30);
    bit_btn1_->setDefault(true);
    connect(bit_btn1_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    bit_btn2_ = new QPushButton(Utf8("取消"), this);
    bit_btn2_->setObjectName(QStringLiteral("BitBtn2"));
    bit_btn2_->setGeometry(220, 206, 88, 30);
    connect(bit_btn2_, &QPushButton::clicked, this, &QDialog::reject);
}

void UserFormatDialog::ShowStoredFormat() {
    exchange::USER_DEF_FORMAT format;
    const bool stored = exchange::LoadUserFormat(format, current_directory_, program_directory_);
    if (stored) {
        edit1_->setText(DecodeContent(format.FormatName));
        edit2_->setText(DecodeContent(format.FileExt));
        check_box1_->setChecked(format.AddSerialNo == 1);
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

exchange::USER_DEF_FORMAT UserFormatDialog::ShownFormat() const {
    exchange::USER_DEF_FORMAT format;
    format.FormatName = EncodeContent(edit1_->text());
    format.FileExt = EncodeContent(edit2_->text());
    for (std::size_t k = 0; k < combo_boxes_.size(); ++k)
        format.FieldOrder[k] = combo_boxes_[k]->currentIndex();
    format.AddSerialNo = check_box1_->isChecked() ? 1 : 0;
    return format;
}

void UserFormatDialog::BitBtn1Click() {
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
