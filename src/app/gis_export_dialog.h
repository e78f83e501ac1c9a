// The export to GIS and CAD formats on screen: a menu item in the job menu below the described
// export, and one dialog for the format, the coordinate system (the common ones listed, any
// EPSG code typed), the drawing's text height and the file. The choice is remembered in the
// settings file's section of its own.
#pragma once

#include "desk/gis_export.h"

#include <QDialog>

#include <filesystem>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace desk {
struct PointBook;
}

namespace app {

class MainWindow;

inline constexpr const char* kMenuGisExport = "导出到GIS/CAD…";

class GisExportDialog : public QDialog {
public:
    GisExportDialog(QWidget* owner, const desk::GisExportChoice& choice);

    // OK: takes the shown values when the coordinate system and the file name are readable;
    // otherwise says why below the fields and stays open.
    void OkClick();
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

// Adds the menu item below the export in the job menu, enabled as the export is. The item
// writes the point book's lines (after SaveGridToLines) in the chosen format and remembers the
// choice in the settings file, `settings_folder` standing for the program's directory; failures
// go to the error box.
QAction* InstallGisExport(MainWindow& main_window, desk::PointBook& book,
                          const std::filesystem::path& settings_folder);

} // namespace app
