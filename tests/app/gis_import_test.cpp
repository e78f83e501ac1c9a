// Points imported from CAD drawings and GIS files in the main window's 文件 menu: the item beside
// the import of other instruments' files, its own dialog with the drawing and GIS formats, the
// points in the table, the report of what was passed over or transformed, undo, and a file that
// cannot be read leaving the job as it was.
#include "app/main_window.h"

#include "app/status_panels.h"
#include "common/line_file.h"
#include "exchange/gis_writers.h"
#include "pointbook/point_line.h"
#include "window_fixture.h"

#include <QAction>
#include <QMenu>

namespace {

using testing_support::WriteBytes;

const std::string kControlPoint = "\xBF\xD8\xD6\xC6\xB5\xE3\x33"; // 控制点3 in GB2312

class GisImportTest : public testing_support::WindowTest {
protected:
    void StartWithJob() {
        job = {pointbook::MakePointLine("OLD1", "", "1", "2", "3")};
        ASSERT_FALSE(common::WriteLineFile(folder / "Old.JPT", job));
        Start({folder / "Old.JPT"});
    }
    void ImportFromGis() { form->Action("MenuGisImport")->trigger(); }

    // Our own R12 drawing of `points`, with a line after them.
    void WriteDrawing(const std::filesystem::path& file, const std::vector<std::string>& points) {
        exchange::DxfDrawingSummary summary;
        std::string error;
        for (const std::string& point : points)
            ASSERT_TRUE(summary.Add(point, error)) << error;
        const exchange::DxfDrawingOptions options;
        std::string bytes = exchange::MakeDxfR12Head(summary, options);
        for (const std::string& point : points)
            ASSERT_TRUE(exchange::AppendDxfR12Point(bytes, point, options, error)) << error;
        bytes += "0\r\nLINE\r\n8\r\n0\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n10\r\n21\r\n10\r\n"
                 "31\r\n0\r\n";
        bytes += exchange::kDxfR12Tail;
        WriteBytes(file, bytes);
    }

    std::vector<std::string> job;
};

TEST_F(GisImportTest, SitsBesideTheInstrumentImportInTheJobMenu) {
    StartWithJob();
    QAction* item = form->Action("MenuGisImport");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "从CAD/GIS导入…");
    const QList<QAction*> items = form->Menu("JOB")->actions();
    EXPECT_EQ(items.indexOf(item), items.indexOf(form->Action("MenuInstrumentImport")) + 1);
}

TEST_F(GisImportTest, ReadsADrawingIntoTheTableAndReportsWhatItPassedOver) {
    StartWithJob();
    const std::vector<std::string> points = {
        pointbook::MakePointLine("P1", "TREE", "3350123.456", "512345.678", "45.600"),
        pointbook::MakePointLine(kControlPoint, "KZD", "3350200.000", "512400.000", "46.100")};
    WriteDrawing(folder / "site.dxf", points);
    script.AcceptFile(folder / "site.dxf", 1);
    script.Press(QMessageBox::Ok);
    ImportFromGis();
    EXPECT_TRUE(script.Exhausted());

    EXPECT_EQ(Book().table.Lines(),
              (std::vector<std::string>{
                  pointbook::MakePointLine("P1", "TREE", "3350123.456", "512345.678", "45.6"),
                  pointbook::MakePointLine(kControlPoint, "KZD", "3350200", "512400", "46.1")}));
    EXPECT_EQ(Cell(1, 0), "P1");
    EXPECT_EQ(Cell(1, 4), "TREE");
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("点号总数:2"));
    EXPECT_TRUE(Book().job.is_new);

    ASSERT_EQ(script.file_dialogs.size(), 1u);
    EXPECT_EQ(script.file_dialogs[0].title, "从CAD/GIS导入");
    EXPECT_EQ(
        script.file_dialogs[0].name_filters,
        QStringList({QStringLiteral("AutoCAD DXF 图形(*.dxf *.DXF)"),
                     QStringLiteral("ESRI Shapefile(*.shp)"), QStringLiteral("GeoPackage(*.gpkg)"),
                     QStringLiteral("GeoJSON（WGS 84 经纬度） (*.geojson)"),
                     QStringLiteral("KML（WGS 84 经纬度） (*.kml)"),
                     QStringLiteral("GPX 航点(*.gpx)")}));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "提示");
    EXPECT_EQ(script.boxes[0].text, "1 个线、面、文字等非点要素未导入（第一个是第 5 个要素）");

    // Undone as any import: the job comes back as it was.
    form->Action("MenuUndo")->trigger();
    EXPECT_EQ(Book().table.Lines(), job);
    EXPECT_EQ(Cell(1, 0), "OLD1");
    EXPECT_FALSE(Book().job.is_new);
}

// Without a choice of the GIS export the grid is its default, CGCS2000 3° CM 120E.
TEST_F(GisImportTest, TransformsLongitudeAndLatitudeToTheGridAndSaysSo) {
    StartWithJob();
    WriteBytes(folder / "site.geojson",
               "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
               "\"properties\":{\"name\":\"控制点3\",\"code\":\"KZD\"},\"geometry\":"
               "{\"type\":\"Point\",\"coordinates\":[120.0,30.0,12.5]}}]}");
    script.AcceptFile(folder / "site.geojson", 4);
    script.Press(QMessageBox::Ok);
    ImportFromGis();
    EXPECT_TRUE(script.Exhausted());
    ASSERT_EQ(Book().table.Lines().size(), 1u);
    const std::string& line = Book().table.Lines()[0];
    EXPECT_EQ(pointbook::GetPointName(line), kControlPoint);
    EXPECT_EQ(pointbook::GetPointCode(line), "KZD");
    EXPECT_EQ(pointbook::GetPointE(line).substr(0, 6), "500000");
    EXPECT_EQ(pointbook::GetPointN(line).substr(0, 4), "3320");
    EXPECT_EQ(pointbook::GetPointZ(line), "12.5");
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_NE(script.boxes[0].text.find("1 个点已由文件的坐标系换算到作业的坐标系"),
              std::string::npos)
        << script.boxes[0].text;
}

// Grid coordinates in a GeoJSON file without its "crs", as Total Open Station writes them: no
// longitude and latitude can be so large, so they are read as they stand, and the report
// counts each case by its feature.
TEST_F(GisImportTest, ReadsGridCoordinatesOfAGeoJsonWithoutItsSystemAndSaysSoByFeature) {
    StartWithJob();
    WriteBytes(folder / "tos.geojson",
               "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", "
               "\"geometry\": {\"type\": \"Point\", \"coordinates\": [500000.0, 3380100.0, "
               "41.2]}, \"properties\": {\"point_name\": \"100\"}, \"id\": 0}, {\"type\": "
               "\"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": "
               "[500071.33312148286, 3380070.08866696, 44.376440534893675]}, \"properties\": "
               "{\"point_name\": \"2\"}, \"id\": 1}]}");
    script.AcceptFile(folder / "tos.geojson", 4);
    script.Press(QMessageBox::Ok);
    ImportFromGis();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_EQ(Book().table.Lines(),
              (std::vector<std::string>{
                  pointbook::MakePointLine("100", "", "3380100", "500000", "41.2"),
                  pointbook::MakePointLine("2", "", "3380070.089", "500071.3331", "44.37644053")}));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text,
              "3 个坐标位数过多，已四舍五入（第一个是第 2 个要素）\n"
              "2 个点的坐标不可能是文件的坐标系所说的经纬度，已按平面坐标读入（第一个是第 1 "
              "个要素）");
}

TEST_F(GisImportTest, AFileThatCannotBeReadLeavesTheJobAsItWas) {
    StartWithJob();
    WriteBytes(folder / "broken.gpkg", "no GeoPackage");
    script.AcceptFile(folder / "broken.gpkg", 3);
    script.Press(QMessageBox::Ok);
    script.Press(QMessageBox::Ok);
    ImportFromGis();
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[0].text, "导入错误！");
    EXPECT_NE(script.boxes[1].text.find("broken.gpkg"), std::string::npos);
    EXPECT_EQ(Book().table.Lines(), job);
    EXPECT_FALSE(Book().job.is_new);
}

} // namespace
