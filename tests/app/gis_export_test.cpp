// The export to GIS and CAD formats in the window, on the offscreen platform: its menu item
// below the described export, the dialog driven through the modal handler, the file written,
// the choice remembered in a section of its own with the other sections kept, a refused entry
// and a failed write.
#include "app/gis_export_dialog.h"

#include "common/line_file.h"
#include "exchange/import_file.h"
#include "pointbook/point_line.h"
#include "settings_file_text.h"
#include "support/format_lookups.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::string kControlPoint = "\xBF\xD8\xD6\xC6\xB5\xE3\x33"; // 控制点3 in GB2312

class GisExportTest : public testing_support::WindowTest {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(current.path());
        ASSERT_FALSE(common::WriteLineFile(
            folder / "Site.JPT",
            {pointbook::MakePointLine("P1", "TREE", "3350123.456", "512345.678", "45.600"),
             pointbook::MakePointLine(kControlPoint, "KZD", "3350200.000", "512400.000", "46.1")}));
        Start({folder / "Site.JPT"});
    }
    void TearDown() override {
        form.reset();
        fs::current_path(previous_);
    }

    QAction* Item() { return form->findChild<QAction*>(QStringLiteral("MenuJobGisExport")); }

    // The next dialog gets these values and its OK button; answers what the dialog did.
    void Choose(int format, const QString& epsg, const fs::path& file, double height = 1.0) {
        script.Then([=](QDialog& dialog) {
            auto* gis = dynamic_cast<app::GisExportDialog*>(&dialog);
            EXPECT_NE(gis, nullptr) << "expected the GIS export dialog";
            if (!gis)
                return int(QDialog::Rejected);
            gis->FormatBox()->setCurrentIndex(format);
            gis->EpsgEdit()->setText(epsg);
            gis->TextHeightBox()->setValue(height);
            gis->FileEdit()->setText(QString::fromStdString(file.string()));
            gis->Confirm();
            return gis->result();
        });
    }

    TempDir current;

private:
    fs::path previous_;
};

TEST_F(GisExportTest, SitsBelowTheExportInTheJobMenuAndIsEnabledAsItIs) {
    ASSERT_NE(Item(), nullptr);
    EXPECT_EQ(Item()->text().toStdString(), "导出到GIS/CAD…");
    const QList<QAction*> items = form->Menu("JOB")->actions();
    EXPECT_EQ(items.indexOf(Item()), items.indexOf(form->Action("MenuJobExport")) + 1);
    EXPECT_TRUE(Item()->isEnabled());
    form->Action("MenuJobExport")->setEnabled(false);
    EXPECT_FALSE(Item()->isEnabled());
    form->Action("MenuJobExport")->setEnabled(true);
    EXPECT_TRUE(Item()->isEnabled());
}

TEST_F(GisExportTest, WritesTheChosenFormatAndRemembersTheChoiceBesideTheOtherSections) {
    const std::string others =
        testing_support::kPortLines +
        testing_support::Section(testing_support::kSurveyName, "txt", "0,1,2,3,4");
    WriteBytes(current / "Commpara", others);
    const fs::path map = folder / "site.geojson";
    Choose(1, "EPSG:4549", map);
    // Before the map is written, the datum step PROJ has for CGCS2000 is named.
    script.Press(QMessageBox::Ok);
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "提示");
    EXPECT_EQ(script.boxes[0].text,
              "China Geodetic Coordinate System 2000 → WGS 84: no datum shift known to PROJ "
              "(accuracy unknown); use fitted parameters for a real tie");
    const std::string json = ReadBytes(map);
    EXPECT_NE(json.find("\"name\":\"控制点3\""), std::string::npos) << json;
    EXPECT_NE(json.find("[120.12830221,30.27065233,45.6]"), std::string::npos) << json;

    const std::string settings = ReadBytes(current / "Commpara");
    EXPECT_EQ(settings.substr(0, others.size()), others);
    EXPECT_EQ(settings.substr(others.size()), "[GisExport1]\r\nFormat=geojson\r\nEPSG=EPSG:4549\r\n"
                                              "TextHeight=1\r\nFile=" +
                                                  map.string() + "\r\n");

    // The next time the dialog shows that choice; a drawing with its own text height.
    const fs::path drawing = folder / "site.dxf";
    script.Then([&](QDialog& dialog) {
        auto* gis = dynamic_cast<app::GisExportDialog*>(&dialog);
        EXPECT_EQ(gis->FormatBox()->currentIndex(), 1);
        EXPECT_EQ(gis->EpsgEdit()->text().toStdString(), "EPSG:4549");
        EXPECT_EQ(gis->CrsBox()->currentData().toInt(), 4549);
        EXPECT_EQ(gis->FileEdit()->text().toStdString(), map.string());
        gis->FormatBox()->setCurrentIndex(0);
        EXPECT_FALSE(gis->CrsBox()->isEnabled());
        EXPECT_TRUE(gis->TextHeightBox()->isEnabled());
        gis->TextHeightBox()->setValue(2.5);
        gis->FileEdit()->setText(QString::fromStdString(drawing.string()));
        gis->Confirm();
        return gis->result();
    });
    Item()->trigger();
    const std::string dxf = ReadBytes(drawing);
    EXPECT_NE(dxf.find("3\r\nANSI_936\r\n"), std::string::npos);
    EXPECT_NE(dxf.find("40\r\n2.500\r\n1\r\n" + kControlPoint + "\r\n"), std::string::npos);
    EXPECT_NE(ReadBytes(current / "Commpara")
                  .find("Format=dxf-r12\r\nEPSG=EPSG:4549\r\n"
                        "TextHeight=2.5\r\n"),
              std::string::npos);
}

// Installed where its folder cannot be written, the program remembers the choice in the user's
// configuration folder.
TEST_F(GisExportTest, AnInstalledProgramRemembersTheChoiceInTheUsersFolder) {
    const TempDir user;
    form.reset();
    fs::remove(folder / "Commpara"); // the first start's list of recent jobs
    settings_folder = {user.path(), false};
    Start({folder / "Site.JPT"});
    Choose(0, "EPSG:4549", folder / "site.dxf");
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_NE(ReadBytes(user / "Commpara").find("[GisExport1]\r\nFormat=dxf-r12\r\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "Commpara"));
    EXPECT_FALSE(fs::exists(current / "Commpara"));
}

TEST_F(GisExportTest, TheFilesExtensionFollowsTheFormatAndCompletesATypedName) {
    const fs::path map = folder / "site";
    script.Then([&](QDialog& dialog) {
        auto* gis = dynamic_cast<app::GisExportDialog*>(&dialog);
        gis->FormatBox()->setCurrentIndex(1); // GeoJSON
        gis->FileEdit()->setText(QString::fromStdString((folder / "x.geojson").string()));
        gis->FormatBox()->setCurrentIndex(2); // KML
        EXPECT_EQ(gis->FileEdit()->text().toStdString(), (folder / "x.kml").string());
        gis->FileEdit()->setText(QString::fromStdString((folder / "notes.txt").string()));
        gis->FormatBox()->setCurrentIndex(1);
        EXPECT_EQ(gis->FileEdit()->text().toStdString(), (folder / "notes.txt").string())
            << "an extension of no GIS format stays as typed";
        gis->FileEdit()->setText(QString::fromStdString(map.string()));
        gis->FormatBox()->setCurrentIndex(2);
        gis->EpsgEdit()->setText(QStringLiteral("EPSG:4549"));
        gis->Confirm();
        return gis->result();
    });
    script.Press(QMessageBox::Ok); // what the map's way to WGS 84 is told before it is written
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_NE(ReadBytes(folder / "site.kml").find("<kml"), std::string::npos);
    EXPECT_FALSE(fs::exists(map));
    EXPECT_FALSE(fs::exists(folder / "x.geojson"));
}

TEST_F(GisExportTest, AnUnknownSystemKeepsTheDialogOpenAndCancelWritesNothing) {
    script.Then([](QDialog& dialog) {
        auto* gis = dynamic_cast<app::GisExportDialog*>(&dialog);
        gis->FormatBox()->setCurrentIndex(2);
        gis->EpsgEdit()->setText(QStringLiteral("mars"));
        gis->FileEdit()->setText(QStringLiteral("x.kml"));
        gis->Confirm();
        EXPECT_EQ(gis->result(), int(QDialog::Rejected));
        EXPECT_NE(gis->ProblemLabel()->text().toStdString().find("EPSG"), std::string::npos);
        // A system from the list fills the code in.
        gis->CrsBox()->setCurrentIndex(gis->CrsBox()->findData(4527));
        EXPECT_EQ(gis->EpsgEdit()->text().toStdString(), "EPSG:4527");
        return int(QDialog::Rejected);
    });
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_FALSE(fs::exists(current / "x.kml"));
    EXPECT_FALSE(fs::exists(current / "Commpara"));
    EXPECT_FALSE(fs::exists(folder / "Commpara"));
}

TEST_F(GisExportTest, NamesTheMissingDatumShiftAndPointsOutsideTheZoneBeforeItWrites) {
    // Beijing 1954, 3° zone of central meridian 120E, where the job's points lie; one point typed
    // 2 000 km east of them.
    form.reset();
    ASSERT_FALSE(common::WriteLineFile(
        folder / "Far.JPT",
        {pointbook::MakePointLine("P1", "TREE", "3350123.456", "512345.678", "45.600"),
         pointbook::MakePointLine("FAR", "", "3350000", "2500000", "1")}));
    Start({folder / "Far.JPT"});
    const fs::path map = folder / "site.kml";
    Choose(2, "beijing1954-3-cm120", map);
    script.Press(QMessageBox::Ok, [&] { EXPECT_FALSE(fs::exists(map)); });
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text,
              "1 point more than 0.5 degrees outside the area of use of EPSG:2437, first 'FAR'\n"
              "Beijing 1954 → WGS 84: no datum shift known to PROJ (accuracy unknown); use "
              "fitted parameters for a real tie");
    EXPECT_TRUE(fs::exists(map));
}

TEST_F(GisExportTest, AGeographicOrGeocentricSystemKeepsTheDialogOpen) {
    for (const char* code : {"EPSG:4326", "EPSG:4978"}) {
        script.Then([code](QDialog& dialog) {
            auto* gis = dynamic_cast<app::GisExportDialog*>(&dialog);
            gis->FormatBox()->setCurrentIndex(1);
            gis->EpsgEdit()->setText(QString::fromUtf8(code));
            gis->FileEdit()->setText(QStringLiteral("x.geojson"));
            gis->Confirm();
            EXPECT_EQ(gis->result(), int(QDialog::Rejected));
            EXPECT_NE(gis->ProblemLabel()->text().toStdString().find(
                          "not a projected one with grid N and E"),
                      std::string::npos)
                << gis->ProblemLabel()->text().toStdString();
            return int(QDialog::Rejected);
        });
        Item()->trigger();
        EXPECT_TRUE(script.Exhausted());
    }
    EXPECT_FALSE(fs::exists(current / "x.geojson"));
}

TEST_F(GisExportTest, AFailedWriteIsShownInTheErrorBoxAndNothingIsRemembered) {
    fs::create_directory(folder / "taken.csv");
    Choose(3, "EPSG:4549", folder / "taken.csv");
    script.Press(QMessageBox::Ok);
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_NE(script.boxes[0].text.find("taken.csv"), std::string::npos) << script.boxes[0].text;
    EXPECT_TRUE(fs::is_directory(folder / "taken.csv"));
    EXPECT_FALSE(fs::exists(folder / "Commpara"));
}

// Shapefile and GeoPackage follow the four entries; both name the system themselves and read
// back point for point.
TEST_F(GisExportTest, WritesShapefilesAndGeoPackagesInTheChosenSystem) {
    script.Then([](QDialog& dialog) {
        auto* gis = dynamic_cast<app::GisExportDialog*>(&dialog);
        EXPECT_NE(gis, nullptr);
        if (!gis)
            return int(QDialog::Rejected);
        EXPECT_EQ(gis->FormatBox()->count(), 6);
        EXPECT_EQ(gis->FormatBox()->itemText(4).toStdString(), "ESRI Shapefile(*.shp)");
        EXPECT_EQ(gis->FormatBox()->itemText(5).toStdString(), "GeoPackage(*.gpkg)");
        gis->FormatBox()->setCurrentIndex(4);
        EXPECT_TRUE(gis->CrsBox()->isEnabled());
        EXPECT_FALSE(gis->TextHeightBox()->isEnabled());
        return int(QDialog::Rejected);
    });
    Item()->trigger();
    for (const auto& [entry, name] : {std::pair{4, "site.shp"}, std::pair{5, "site.gpkg"}}) {
        const fs::path file = folder / name;
        Choose(entry, "EPSG:4549", file);
        Item()->trigger();
        EXPECT_TRUE(script.Exhausted()) << name;
        EXPECT_TRUE(script.boxes.empty()) << name;
        const exchange::ImportFormat* format =
            testing_support::FindImportFormat(fs::path(name).extension().string().substr(1));
        ASSERT_NE(format, nullptr) << name;
        const exchange::ImportResult read = exchange::ReadImportFile(file, *format);
        EXPECT_FALSE(read.error) << name;
        EXPECT_EQ(read.point_lines,
                  (std::vector<std::string>{
                      pointbook::MakePointLine("P1", "TREE", "3350123.456", "512345.678", "45.6"),
                      pointbook::MakePointLine(kControlPoint, "KZD", "3350200", "512400", "46.1")}))
            << name;
        if (fs::exists("/usr/bin/ogrinfo")) {
            const std::string info =
                testing_support::RunCommand("ogrinfo -so -al " + testing_support::Quoted(file));
            EXPECT_NE(info.find("CGCS2000 / 3-degree Gauss-Kruger CM 120E"), std::string::npos)
                << info;
            EXPECT_NE(info.find("N: Real"), std::string::npos) << info;
        }
    }
}

} // namespace
