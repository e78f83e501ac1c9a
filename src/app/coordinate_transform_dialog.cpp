// The coordinate transformation dialog.
#include "app/coordinate_transform_dialog.h"

#include "app/content_text.h"
#include "app/error_box.h"
#include "app/qt_prompts.h"
#include "exchange/coordinate_systems.h"
#include "exchange/text_encoding.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace app {
namespace {

enum class TableColumn { tcName, tcNorth, tcEast, tcHeight, tcFlag, tcColumns };
constexpr int ColumnIndex(TableColumn column) {
    return static_cast<int>(column);
}

QString Metres(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return QString::fromLatin1(text);
}

std::optional<int> GridCrsOf(const QLineEdit& edit, const char* side, std::string& problem) {
    const QByteArray text = edit.text().trimmed().toUtf8();
    const auto epsg = exchange::ParseCrs(std::string_view(text.data(), text.size()));
    if (!epsg) {
        problem = std::string(side) + "坐标系不明：请输入EPSG代码，例如 EPSG:4549";
        return std::nullopt;
    }
    problem = exchange::ProjectedCrsProblem(*epsg);
    if (!problem.empty())
        return std::nullopt;
    return epsg;
}

QPushButton* Button(QWidget* owner, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), owner);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

CoordinateTransformDialog::CoordinateTransformDialog(QWidget* owner, desk::PointBook& book)
    : QDialog(owner), book_(book) {
    setObjectName(QStringLiteral("CoordinateTransformDialog"));
    setWindowTitle(QString::fromUtf8("坐标转换"));

    model_box_ = new QComboBox(this);
    model_box_->setObjectName(QStringLiteral("ModelBox"));
    model_box_->addItem(QString::fromUtf8("四参数（平面相似变换）"));
    model_box_->addItem(QString::fromUtf8("七参数（布尔莎，空间直角坐标）"));
    file_edit_ = new QLineEdit(this);
    file_edit_->setObjectName(QStringLiteral("CommonPointsEdit"));
    QPushButton* browse = Button(this, "BrowseButton", "浏览…");
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(file_edit_);
    file_row->addWidget(browse);
    from_crs_edit_ = new QLineEdit(this);
    from_crs_edit_->setObjectName(QStringLiteral("FromCrsEdit"));
    to_crs_edit_ = new QLineEdit(this);
    to_crs_edit_->setObjectName(QStringLiteral("ToCrsEdit"));
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("模型："), model_box_);
    form->addRow(QString::fromUtf8("公共点文件（目标坐标）："), file_row);
    form->addRow(QString::fromUtf8("作业坐标系："), from_crs_edit_);
    form->addRow(QString::fromUtf8("目标坐标系："), to_crs_edit_);

    points_table_ = new QTableWidget(0, ColumnIndex(TableColumn::tcColumns), this);
    points_table_->setObjectName(QStringLiteral("PointsTable"));
    points_table_->setHorizontalHeaderLabels({QString::fromUtf8("点名"), QStringLiteral("dN (m)"),
                                              QStringLiteral("dE (m)"), QStringLiteral("dZ (m)"),
                                              QString::fromUtf8("超过3倍中误差")});
    points_table_->horizontalHeader()->setStretchLastSection(true);
    report_view_ = new QPlainTextEdit(this);
    report_view_->setObjectName(QStringLiteral("ReportView"));
    report_view_->setReadOnly(true);
    report_view_->setFont(QFont(QStringLiteral("monospace")));

    params_edit_ = new QLineEdit(this);
    params_edit_->setObjectName(QStringLiteral("ParamsEdit"));
    QPushButton* fit = Button(this, "FitButton", "计算");
    QPushButton* save = Button(this, "SaveParamsButton", "保存参数");
    QPushButton* load = Button(this, "LoadParamsButton", "载入参数");
    apply_button_ = Button(this, "ApplyButton", "应用到作业");
    QPushButton* close = Button(this, "CloseButton", "关闭");
    auto* params_row = new QHBoxLayout;
    params_row->addWidget(new QLabel(QString::fromUtf8("参数文件："), this));
    params_row->addWidget(params_edit_);
    params_row->addWidget(save);
    params_row->addWidget(load);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fit);
    buttons->addStretch();
    buttons->addWidget(apply_button_);
    buttons->addWidget(close);
    problem_label_ = new QLabel(this);
    problem_label_->setObjectName(QStringLiteral("ProblemLabel"));
    problem_label_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(points_table_);
    layout->addWidget(report_view_);
    layout->addLayout(params_row);
    layout->addWidget(problem_label_);
    layout->addLayout(buttons);
    resize(720, 600);

    connect(model_box_, &QComboBox::currentIndexChanged, this, [this] { ShowModel(); });
    connect(browse, &QPushButton::clicked, this, [this] { BrowseFile(); });
    connect(fit, &QPushButton::clicked, this, [this] { Fit(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveParams(); });
    connect(load, &QPushButton::clicked, this, [this] { LoadParams(); });
    connect(apply_button_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(points_table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == ColumnIndex(TableColumn::tcName))
            PointTicked(item->row());
    });
    ShowModel();
}

void CoordinateTransformDialog::ShowModel() {
    const bool seven = model_box_->currentIndex() == 1;
    from_crs_edit_->setEnabled(seven);
    to_crs_edit_->setEnabled(seven);
    apply_button_->setEnabled(params_.has_value());
}

void CoordinateTransformDialog::BrowseFile() {
    desk::FilePrompt prompt;
    prompt.dialog = desk::FileDialog::fdOpen;
    prompt.title = "公共点文件";
    prompt.filters = {{"点文件 (*.*)", "*.*"}};
    const std::filesystem::path shown = PathFromText(file_edit_->text());
    prompt.initial_folder = shown.parent_path();
    QFileDialog dialog(this);
    if (const std::optional<desk::FileAnswer> answer = ChooseFileWith(dialog, prompt))
        file_edit_->setText(PathText(answer->path));
}

void CoordinateTransformDialog::Fit() {
    problem_label_->clear();
    request_ = {};
    if (model_box_->currentIndex() == 1) {
        request_.model = exchange::TransformModel::tmSeven;
        std::string problem;
        const auto from = GridCrsOf(*from_crs_edit_, "作业", problem);
        const auto to = from ? GridCrsOf(*to_crs_edit_, "目标", problem) : std::nullopt;
        if (!to) {
            problem_label_->setText(Utf8(problem));
            return;
        }
        request_.from_epsg = *from;
        request_.to_epsg = *to;
    }
    const desk::CommonPointFile file = desk::ReadCommonPointFile(PathFromText(file_edit_->text()));
    if (!file.error.empty()) {
        problem_label_->setText(Utf8(file.error));
        return;
    }
    match_ = desk::MatchJobWith(book_, file.point_lines);
    if (!match_.error.empty()) {
        problem_label_->setText(Utf8(match_.error));
        return;
    }
    Refit();
}

void CoordinateTransformDialog::Refit() {
    exchange::FitReport report = exchange::FitCommonPoints(match_.points, request_);
    if (!report.error.empty()) {
        problem_label_->setText(Utf8(report.error));
        report_.reset();
        params_.reset();
    } else {
        problem_label_->clear();
        params_ = report.params;
        report_ = std::move(report);
    }
    ShowReport();
}

void CoordinateTransformDialog::ShowReport() {
    filling_ = true;
    points_table_->setRowCount(static_cast<int>(match_.points.size()));
    for (std::size_t i = 0; i < match_.points.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* name = new QTableWidgetItem(Utf8(exchange::ContentToUtf8(match_.points[i].name)));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setCheckState(match_.points[i].used ? Qt::Checked : Qt::Unchecked);
        points_table_->setItem(row, ColumnIndex(TableColumn::tcName), name);
        const bool shown = report_ && i < report_->residuals.size();
        const exchange::ResidualRow residual =
            shown ? report_->residuals[i] : exchange::ResidualRow{};
        const QString texts[] = {shown ? Metres(residual.dn) : QString(),
                                 shown ? Metres(residual.de) : QString(),
                                 shown && report_->heights ? Metres(residual.dz) : QString(),
                                 residual.flagged ? QStringLiteral("*") : QString()};
        const int first = ColumnIndex(TableColumn::tcNorth);
        for (int column = first; column < ColumnIndex(TableColumn::tcColumns); ++column) {
            auto* item = new QTableWidgetItem(texts[column - first]);
            item->setFlags(Qt::ItemIsEnabled);
            points_table_->setItem(row, column, item);
        }
    }
    filling_ = false;
    report_view_->setPlainText(report_ ? Utf8(exchange::MakeFitReportText(*report_, match_))
                                       : QString());
    ShowModel();
}

void CoordinateTransformDialog::PointTicked(int row) {
    if (row < 0 || row >= static_cast<int>(match_.points.size()))
        return;
    match_.points[static_cast<std::size_t>(row)].used =
        points_table_->item(row, ColumnIndex(TableColumn::tcName))->checkState() == Qt::Checked;
    Refit();
}

void CoordinateTransformDialog::SaveParams() {
    if (!params_) {
        problem_label_->setText(QString::fromUtf8("尚无参数：请先计算或载入"));
        return;
    }
    if (common::Status error =
            exchange::SaveParamsFile(PathFromText(params_edit_->text().trimmed()), *params_)) {
        ShowErrorBox(this, *error);
        return;
    }
    problem_label_->clear();
}

void CoordinateTransformDialog::LoadParams() {
    const exchange::ParamsRead read =
        exchange::LoadParamsFile(PathFromText(params_edit_->text().trimmed()));
    if (!read.params) {
        problem_label_->setText(Utf8(read.error));
        return;
    }
    problem_label_->clear();
    params_ = read.params;
    report_.reset();
    match_ = {};
    model_box_->setCurrentIndex(params_->model == exchange::TransformModel::tmSeven ? 1 : 0);
    if (params_->model == exchange::TransformModel::tmSeven) {
        from_crs_edit_->setText(QStringLiteral("EPSG:%1").arg(params_->from_epsg));
        to_crs_edit_->setText(QStringLiteral("EPSG:%1").arg(params_->to_epsg));
    }
    ShowReport();
    report_view_->setPlainText(Utf8(exchange::MakeParamsText(*params_)));
}

void CoordinateTransformDialog::Apply() {
    if (!params_)
        return;
    const desk::CommandResult result = desk::ApplyTransformToJob(book_, *params_);
    if (result.error) {
        ShowErrorBox(this, *result.error);
        return;
    }
    accept();
}

} // namespace app
