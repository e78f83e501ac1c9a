// The GIS export dialog.
#include "app/gis_export_dialog.h"

#include "app/content_text.h"
#include "app/modal_window.h"
#include "app/qt_prompts.h"
#include "exchange/coordinate_systems.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace app {
namespace {

QString EpsgText(int epsg) {
    return QStringLiteral("EPSG:%1").arg(epsg);
}

} // namespace

GisExportDialog::GisExportDialog(QWidget* owner, const desk::GisExportChoice& choice)
    : QDialog(owner), choice_(choice) {
    setObjectName(QStringLiteral("GisExportDialog"));
    setWindowTitle(QString::fromUtf8("导出到GIS/CAD"));

    format_box_ = new QComboBox(this);
    format_box_->setObjectName(QStringLiteral("FormatBox"));
    for (const exchange::ExportFormat& format : exchange::kGisExportFormats)
        format_box_->addItem(QString::fromUtf8(format.file.caption));
    format_box_->setCurrentIndex(
        static_cast<int>(choice.format - exchange::kGisExportFormats.data()));

    crs_box_ = new QComboBox(this);
    crs_box_->setObjectName(QStringLiteral("CrsBox"));
    for (const exchange::NamedCrs& system : exchange::CommonCoordinateSystems())
        crs_box_->addItem(EpsgText(system.epsg) + QStringLiteral("  ") + Utf8(system.label),
                          system.epsg);
    crs_box_->addItem(QString::fromUtf8("其他（输入EPSG代码）"), 0);
    const int listed = crs_box_->findData(choice.epsg);
    crs_box_->setCurrentIndex(listed >= 0 ? listed : crs_box_->count() - 1);
    epsg_edit_ = new QLineEdit(EpsgText(choice.epsg), this);
    epsg_edit_->setObjectName(QStringLiteral("EpsgEdit"));
    connect(crs_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int epsg = crs_box_->itemData(index).toInt();
        if (epsg > 0)
            epsg_edit_->setText(EpsgText(epsg));
    });

    text_height_box_ = new QDoubleSpinBox(this);
    text_height_box_->setObjectName(QStringLiteral("TextHeightBox"));
    text_height_box_->setRange(0.01, 1000);
    text_height_box_->setDecimals(2);
    text_height_box_->setSuffix(QString::fromUtf8(" 米"));
    text_height_box_->setValue(choice.text_height);

    file_edit_ = new QLineEdit(Utf8(choice.file), this);
    file_edit_->setObjectName(QStringLiteral("FileEdit"));
    browse_button_ = new QPushButton(QString::fromUtf8("浏览…"), this);
    browse_button_->setObjectName(QStringLiteral("BrowseButton"));
    connect(browse_button_, &QPushButton::clicked, this, [this] { Browse(); });
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(file_edit_);
    file_row->addWidget(browse_button_);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("格式："), format_box_);
    form->addRow(QString::fromUtf8("坐标系："), crs_box_);
    form->addRow(QString::fromUtf8("EPSG代码："), epsg_edit_);
    form->addRow(QString::fromUtf8("文字高度（DXF）："), text_height_box_);
    form->addRow(QString::fromUtf8("文件名："), file_row);

    problem_label_ = new QLabel(this);
    problem_label_->setObjectName(QStringLiteral("ProblemLabel"));
    problem_label_->setWordWrap(true);

    ok_button_ = new QPushButton(QString::fromUtf8("确定"), this);
    ok_button_->setObjectName(QStringLiteral("OkButton"));
    ok_button_->setDefault(true);
    connect(ok_button_, &QPushButton::clicked, this, [this] { Confirm(); });
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_button_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_label_);
    layout->addLayout(buttons);

    connect(format_box_, &QComboBox::currentIndexChanged, this, [this] { ShowFormat(); });
    ShowFormat();
}

// The coordinate system matters to the maps and the .prj; the text height to the drawing.
const exchange::ExportFormat& GisExportDialog::ShownFormat() const {
    const auto index = static_cast<std::size_t>(std::max(format_box_->currentIndex(), 0));
    return exchange::kGisExportFormats[index];
}

void GisExportDialog::ShowFormat() {
    const exchange::ExportFormat& format = ShownFormat();
    // The file's extension follows the format.
    const QByteArray typed = file_edit_->text().toUtf8();
    const std::string named = desk::NameForFormat(
        std::string_view(typed.data(), static_cast<std::size_t>(typed.size())), format);
    if (named != std::string_view(typed.data(), static_cast<std::size_t>(typed.size())))
        file_edit_->setText(QString::fromUtf8(named.c_str()));
    text_height_box_->setEnabled(format.needs_drawing_extent);
    crs_box_->setEnabled(!format.needs_drawing_extent);
    epsg_edit_->setEnabled(!format.needs_drawing_extent);
}

void GisExportDialog::Browse() {
    const exchange::FileFormat& file = ShownFormat().file;
    const std::filesystem::path shown = PathFromText(file_edit_->text());
    desk::FilePrompt prompt;
    prompt.dialog = desk::FileDialog::fdSave;
    prompt.title = "导出为";
    // The pattern's extension completes a name typed without one (desk::SaveExtension).
    prompt.filters = {{std::string(file.caption) + " (" + file.pattern + ")", file.pattern}};
    prompt.initial_folder = shown.parent_path();
    if (!shown.empty())
        prompt.proposed_name = shown.filename();
    prompt.ask_overwrite = true;
    QFileDialog dialog(this);
    if (const std::optional<desk::FileAnswer> answer = ChooseFileWith(dialog, prompt))
        file_edit_->setText(PathText(answer->path));
}

void GisExportDialog::Confirm() {
    const QByteArray epsg_text = epsg_edit_->text().trimmed().toUtf8();
    const auto epsg = exchange::ParseCrs(std::string_view(epsg_text.data(), epsg_text.size()));
    if (!epsg) {
        problem_label_->setText(QString::fromUtf8("坐标系不明：请输入EPSG代码，例如 EPSG:4549"));
        return;
    }
    // A map or a .prj needs grid coordinates: a geographic or geocentric system cannot hold them.
    if (!ShownFormat().needs_drawing_extent && exchange::CrsKnown(*epsg))
        if (const std::string problem = exchange::ProjectedCrsProblem(*epsg); !problem.empty()) {
            problem_label_->setText(QString::fromUtf8(problem.c_str()));
            return;
        }
    const QByteArray typed = file_edit_->text().trimmed().toUtf8();
    const QString file = QString::fromUtf8(
        desk::NameForFormat(std::string_view(typed.data(), static_cast<std::size_t>(typed.size())),
                            ShownFormat())
            .c_str());
    if (file.isEmpty()) {
        problem_label_->setText(QString::fromUtf8("请输入文件名"));
        return;
    }
    choice_.format = &ShownFormat();
    choice_.epsg = *epsg;
    choice_.text_height = text_height_box_->value();
    const QByteArray name = file.toUtf8();
    choice_.file.assign(name.data(), static_cast<std::size_t>(name.size()));
    accept();
}

std::optional<desk::GisExportChoice> ChooseGisExport(QWidget& owner,
                                                     const desk::GisExportChoice& shown) {
    GisExportDialog dialog(&owner, shown);
    if (ExecModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

} // namespace app
