// The coordinate transformation on screen (工具 › 坐标转换…): the model, the file of common
// points (and the two systems for seven parameters), the parameters with their standard
// deviations and the residual table, where unticking a point leaves it out of the fit; the
// parameters saved, loaded and applied to the open job. The logic is desk's
// (coordinate_transform, exchange's common_points).
#pragma once

#include "desk/coordinate_transform.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace app {

class CoordinateTransformDialog : public QDialog {
public:
    CoordinateTransformDialog(QWidget* owner, desk::PointBook& book);

    // 计算: reads the file of common points, matches it with the job and fits the model.
    void Fit();
    // 保存参数 / 载入参数: the parameters' file named in the parameters box.
    void SaveParams();
    void LoadParams();
    // 应用到作业: moves the job's points by the parameters shown and closes the dialog.
    void Apply();

    QComboBox* ModelBox() const { return model_box_; }
    QLineEdit* FileEdit() const { return file_edit_; }
    QLineEdit* FromCrsEdit() const { return from_crs_edit_; }
    QLineEdit* ToCrsEdit() const { return to_crs_edit_; }
    QTableWidget* PointsTable() const { return points_table_; }
    QPlainTextEdit* ReportView() const { return report_view_; }
    QLineEdit* ParamsEdit() const { return params_edit_; }
    QPushButton* ApplyButton() const { return apply_button_; }
    QLabel* ProblemLabel() const { return problem_label_; }

private:
    void BrowseFile();
    void ShowModel();
    void Refit();
    void ShowReport();
    void PointTicked(int row);

    desk::PointBook& book_;
    exchange::CommonPointMatch match_;
    exchange::FitRequest request_;
    std::optional<exchange::FitReport> report_;
    std::optional<exchange::TransformParams> params_;
    bool filling_ = false; // the table is being filled: its changes are not the user's

    QComboBox* model_box_ = nullptr;
    QLineEdit* file_edit_ = nullptr;
    QLineEdit* from_crs_edit_ = nullptr;
    QLineEdit* to_crs_edit_ = nullptr;
    QTableWidget* points_table_ = nullptr;
    QPlainTextEdit* report_view_ = nullptr;
    QLineEdit* params_edit_ = nullptr;
    QPushButton* apply_button_ = nullptr;
    QLabel* problem_label_ = nullptr;
};

} // namespace app
