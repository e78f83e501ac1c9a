// Writing point layers through OGR.
#include "exchange/ogr/ogr_layer_writer.h"

#include "common/error.h"
#include "exchange/ogr/gdal_session.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace exchange::ogr {

namespace {

// The parts a Shapefile may have beside its .shp; an old part the new file lacks (a .prj, a
// .cpg) would describe it wrongly, so it goes when the new one takes its place.
constexpr const char* kShapefileParts[] = {".shp", ".shx", ".dbf", ".prj",
                                           ".cpg", ".qix", ".sbn", ".sbx"};

} // namespace

struct OgrLayerWriter::Layer {
    fs::path target;
    fs::path folder; // the unfinished file's own folder beside the target
    bool shapefile = false;
    GDALDatasetUniquePtr dataset;
    OGRLayer* layer = nullptr;
    int fields[5] = {};          // name, code, N, E, Z
    bool in_transaction = false; // a Shapefile has none
};

OgrLayerWriter::OgrLayerWriter() = default;

OgrLayerWriter::~OgrLayerWriter() {
    Discard();
}

bool OgrLayerWriter::Fail(std::string reason) {
    error_ = std::move(reason);
    return false;
}

bool OgrLayerWriter::Create(const fs::path& target, const char* driver_name, int epsg) {
    GdalSession session;
    Discard();
    error_.clear();
    layer_ = std::make_unique<Layer>();
    Layer& out = *layer_;
    out.target = target;
    out.shapefile = std::string_view(driver_name) == "ESRI Shapefile";
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name);
    if (!driver)
        return Fail(std::string("GDAL has no ") + driver_name + " driver");
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (parent / ("." + target.filename().string() + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return Fail(common::SystemReason(errno));
    out.folder = pattern;
    const fs::path file = out.folder / target.filename();
    out.dataset.reset(driver->Create(file.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out.dataset)
        return Fail(GdalSession::Reason("GDAL cannot create the file"));
    OGRSpatialReference system;
    if (epsg != 0) {
        if (system.importFromEPSG(epsg) != OGRERR_NONE)
            return Fail("PROJ does not know EPSG:" + std::to_string(epsg));
        system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    }
    const char* shapefile_options[] = {"ENCODING=UTF-8", nullptr};
    out.layer = out.dataset->CreateLayer(
        target.stem().string().c_str(), epsg != 0 ? &system : nullptr, wkbPoint25D,
        out.shapefile ? const_cast<char**>(shapefile_options) : nullptr);
    if (!out.layer)
        return Fail(GdalSession::Reason("GDAL cannot create the layer"));
    const struct {
        const char* name;
        OGRFieldType type;
        int width;
    } fields[] = {{"name", OFTString, 24},
                  {"code", OFTString, 24},
                  {"N", OFTReal, 0},
                  {"E", OFTReal, 0},
                  {"Z", OFTReal, 0}};
    for (int i = 0; i < 5; ++i) {
        OGRFieldDefn field(fields[i].name, fields[i].type);
        field.SetWidth(fields[i].width);
        if (out.layer->CreateField(&field) != OGRERR_NONE)
            return Fail(GdalSession::Reason("GDAL cannot create the fields"));
        out.fields[i] = out.layer->GetLayerDefn()->GetFieldIndex(fields[i].name);
    }
    // One transaction: a GeoPackage of a million points is written in seconds, not hours.
    out.in_transaction = out.dataset->StartTransaction() == OGRERR_NONE;
    return true;
}

bool OgrLayerWriter::Add(const GisModuleFeature& point) {
    GdalSession session;
    Layer& out = *layer_;
    OGRFeature feature(out.layer->GetLayerDefn());
    feature.SetField(out.fields[0], point.name);
    feature.SetField(out.fields[1], point.code);
    feature.SetField(out.fields[2], point.n);
    feature.SetField(out.fields[3], point.e);
    feature.SetField(out.fields[4], point.z);
    feature.SetGeometryDirectly(new OGRPoint(point.e, point.n, point.z));
    if (out.layer->CreateFeature(&feature) != OGRERR_NONE)
        return Fail(GdalSession::Reason("GDAL cannot write it"));
    return true;
}

bool OgrLayerWriter::Commit() {
    GdalSession session;
    Layer& out = *layer_;
    if (out.in_transaction && out.dataset->CommitTransaction() != OGRERR_NONE)
        return Fail(GdalSession::Reason("GDAL cannot complete the file"));
    out.layer = nullptr;
    CPLErrorReset();
    GDALClose(out.dataset.release());
    if (CPLGetLastErrorType() >= CE_Failure)
        return Fail(GdalSession::Reason("GDAL cannot complete the file"));
    std::error_code code;
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(out.folder, code))
        made.push_back(entry.path());
    if (code)
        return Fail(code.message());
    const fs::path parent = out.target.parent_path();
    for (const fs::path& part : made) {
        fs::rename(part, parent / part.filename(), code);
        if (code)
            return Fail(code.message());
    }
    if (out.shapefile)
        for (const char* extension : kShapefileParts) {
            fs::path old = out.target;
            old.replace_extension(extension);
            bool kept = false;
            for (const fs::path& part : made)
                kept = kept || part.filename() == old.filename();
            if (!kept)
                fs::remove(old, code);
        }
    fs::remove_all(out.folder, code);
    layer_.reset();
    return true;
}

void OgrLayerWriter::Discard() {
    if (!layer_)
        return;
    GdalSession session;
    layer_->layer = nullptr;
    layer_->dataset.reset();
    if (!layer_->folder.empty()) {
        std::error_code code;
        fs::remove_all(layer_->folder, code);
    }
    layer_.reset();
}

} // namespace exchange::ogr
