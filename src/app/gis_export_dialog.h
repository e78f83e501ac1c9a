// The export to GIS and CAD formats on screen: one dialog for the format, the coordinate system
// (the common ones listed, any EPSG code typed), the drawing's text height and the file. Its
// menu item is a row of the command table; the command is desk::ExportToGis.
#pragma once

#include "desk/gis_export.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class GisExportDialog : public QDialog {
public:
    GisExportDialog(QWidget* owner, const desk::GisExportChoice& choice);

    // OK: takes the shown values when the coordinate system and the file name are readable;
    // otherwise says why below the fields and stays open.
    void Confirm();
    // What the user chose (after OK).
    const desk::GisExportChoice& Choice() const { return choice_; }

    QComboBox* FormatBox() const { return format_box_; }
    QComboBox* CrsBox() const { return crs_box_; }
    QLineEdit* EpsgEdit() const { return epsg_edit_; }
    QDoubleSpinBox* TextHeightBox() const { return text_height_box_; }
    QLineEdit* FileEdit() const { return file_edit_; }
    QPushButton* BrowseButton() const { return browse_button_; }
    QLabel* ProblemLabel() const { return problem_label_; }
    QPushButton* OkButton() const { return ok_button_; }

private:
    void Browse();
    void ShowFormat();
    const exchange::ExportFormat& ShownFormat() const;

    desk::GisExportChoice choice_;
    QComboBox* format_box_ = nullptr;
    QComboBox* crs_box_ = nullptr;
    QLineEdit* epsg_edit_ = nullptr;
    QDoubleSpinBox* text_height_box_ = nullptr;
    QLineEdit* file_edit_ = nullptr;
    QPushButton* browse_button_ = nullptr;
    QLabel* problem_label_ = nullptr;
    QPushButton* ok_button_ = nullptr;
};

// The dialog over `shown`, owned by `owner` and opened through ExecModal: the user's choice
// after OK, nothing after Cancel.
std::optional<desk::GisExportChoice> ChooseGisExport(QWidget& owner,
                                                     const desk::GisExportChoice& shown);

} // namespace app
