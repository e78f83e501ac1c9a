// Reading point layers and drawings through OGR.
#include "exchange/ogr/ogr_point_reader.h"

#include "common/text.h"
#include "exchange/coordinate_systems.h"
#include "exchange/drawing_labels.h"
#include "exchange/headed_csv_reader.h"
#include "exchange/ogr/gdal_session.h"
#include "exchange/text_encoding.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace exchange::ogr {

using pointbook::NoticeKind;

void NoteSink::Add(NoticeKind kind, std::size_t feature, std::size_t count) const {
    if (notes_ && notes_->add)
        notes_->add(notes_->context, static_cast<int>(kind), feature, count);
}

namespace {

// Releases the thread's GDAL settings made for one drawing.
class ThreadSetting {
public:
    ThreadSetting(const char* key, const char* value) : key_(key) {
        CPLSetThreadLocalConfigOption(key, value);
    }
    ~ThreadSetting() { CPLSetThreadLocalConfigOption(key_, nullptr); }
    ThreadSetting(const ThreadSetting&) = delete;
    ThreadSetting& operator=(const ThreadSetting&) = delete;

private:
    const char* key_;
};

// The feature's point, or null for other geometry (none, a line, an empty point).
const OGRPoint* PointOf(const OGRFeature& feature) {
    const OGRGeometry* geometry = feature.GetGeometryRef();
    if (!geometry || wkbFlatten(geometry->getGeometryType()) != wkbPoint || geometry->IsEmpty())
        return nullptr;
    return geometry->toPoint();
}

// AutoCAD 2007 (AC1021) and later write UTF-8 whatever $DWGCODEPAGE says; the drivers of
// GDAL 3.6 go by the code page, so the version is looked up before the drawing is opened.
bool IsUtf8Drawing(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t variable = head.find("$ACADVER");
    if (variable == std::string::npos)
        return false;
    const std::size_t version = head.find("AC", variable + 8);
    if (version == std::string::npos || version + 6 > head.size())
        return false;
    int number = 0;
    const char* digits = head.data() + version + 2;
    std::from_chars(digits, digits + 4, number);
    return number >= 1021;
}

struct LayerFields {
    int name = -1, code = -1, height = -1;
};

LayerFields FindFields(OGRFeatureDefn& definition) {
    LayerFields fields;
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
        const std::string_view field = definition.GetFieldDefn(i)->GetNameRef();
        const auto role = RoleOfColumnName(field);
        int* slot = nullptr;
        if (role == FieldRole::frName)
            slot = &fields.name;
        else if (role == FieldRole::frCode)
            slot = &fields.code;
        else if (role == FieldRole::frZ || common::LowerAscii(field) == "ele")
            slot = &fields.height; // GPX names a waypoint's height "ele"
        if (slot && *slot < 0)
            *slot = i;
    }
    return fields;
}

std::string TextField(OGRFeature& feature, int field) {
    if (field < 0 || !feature.IsFieldSetAndNotNull(field))
        return {};
    return std::string(common::Trim(feature.GetFieldAsString(field)));
}

// GDAL 3.6 passes an attribute's tag on in the drawing's code page (its value it recodes);
// a tag that is no UTF-8 is read as the Chinese code page, the one our drawings are in.
std::string TagText(std::string_view tag) {
    return IsValidUtf8(tag) ? std::string(tag) : ContentToUtf8(tag);
}

// A GeoPackage layer written without a system has the file's "undefined" one (srs_id 0 or -1),
// which GDAL gives as a system of these names: the layer has none, so its coordinates are read
// as they stand, as a Shapefile's without a .prj are.
bool IsUndefinedSystem(const OGRSpatialReference& system) {
    const std::string_view name = system.GetName() ? system.GetName() : "";
    return name == "Undefined geographic SRS" || name == "Undefined Cartesian SRS";
}

// Whether an extent (longitude first) lies where longitudes (-180 to 360, as some files count
// them east) and latitudes do.
bool CanBeLongitudeAndLatitude(const OGREnvelope& extent) {
    return extent.MinX >= -180.0 && extent.MaxX <= 360.0 && extent.MinY >= -90.0 &&
           extent.MaxY <= 90.0;
}

} // namespace

struct OgrPointReader::Layers {
    GDALDatasetUniquePtr dataset;
    // A GIS file: its point layers, read one after the other.
    std::vector<OGRLayer*> layers;
    std::size_t layer = 0;
    LayerFields fields;
    std::unique_ptr<OGRCoordinateTransformation> transform;
    std::unique_ptr<GridToWgs84> back; // from WGS 84, in place of `transform`
    // The layer's system says longitude and latitude, its coordinates are none: grid numbers.
    bool grid_numbers = false;
    int grid_epsg = 0;
    double label_offset = 0;
    std::size_t feature = 0;
    // A drawing: its points named and coded, read whole when it is opened.
    bool drawing = false;
    std::vector<DrawingPoint> points;
    std::vector<std::string> layer_names;
    std::size_t next_point = 0;
    std::string error; // why the layers stopped before their end

    // Each answers the reason of a failure, empty when there was none.
    std::string BeginLayer();
    std::optional<FoundPoint> NextFeature(const NoteSink& notes);
    std::string ReadDrawing(const NoteSink& notes);
};

// The layer's fields and the way from its system to the grid.
std::string OgrPointReader::Layers::BeginLayer() {
    OGRLayer& current = *layers[layer];
    current.ResetReading();
    fields = FindFields(*current.GetLayerDefn());
    transform.reset();
    back.reset();
    grid_numbers = false;
    const OGRSpatialReference* source = current.GetSpatialRef();
    if (!source || IsUndefinedSystem(*source))
        return {};
    OGRSpatialReference from(*source);
    from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // A GeoJSON file without its "crs" is in WGS 84 by the standard, but some programs (Total
    // Open Station among them) write grid coordinates so: numbers no longitude and latitude can
    // be are read as a file without a system is, each point noted.
    OGREnvelope extent;
    if (from.IsGeographic() && current.GetExtent(&extent, TRUE) == OGRERR_NONE &&
        !CanBeLongitudeAndLatitude(extent)) {
        grid_numbers = true;
        return {};
    }
    if (grid_epsg == 0) {
        if (from.IsGeographic())
            return "the points are in longitude and latitude (" +
                   std::string(from.GetName() ? from.GetName() : "a geographic system") +
                   "); give the grid to put them in with --crs (e.g. --crs EPSG:4549)";
        return {};
    }
    OGRSpatialReference grid;
    if (grid.importFromEPSG(grid_epsg) != OGRERR_NONE)
        return "PROJ does not know EPSG:" + std::to_string(grid_epsg);
    grid.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (from.IsSame(&grid))
        return {};
    // Points in WGS 84 (GeoJSON's CRS84 is it with longitude first) come back to the grid
    // through the one operation a map of the same points is written with, chosen for their
    // area, not one PROJ picks point by point.
    const int geographic = from.IsGeographic() ? from.GetEPSGGeogCS() : 0;
    if ((geographic == 4326 || geographic == 4979) &&
        current.GetExtent(&extent, TRUE) == OGRERR_NONE) {
        auto made = GridToWgs84::Make(grid_epsg,
                                      GeoBox{extent.MinX, extent.MinY, extent.MaxX, extent.MaxY});
        if (made.transform) {
            back = std::move(made.transform);
            return {};
        }
    }
    transform.reset(OGRCreateCoordinateTransformation(&from, &grid));
    if (!transform)
        return "PROJ cannot transform the file's system to EPSG:" + std::to_string(grid_epsg) +
               ": " + GdalSession::Reason("no transformation");
    return {};
}

// The next feature of the layers, as a point; nothing at the end (or when it is no point,
// after noting it: then `feature` moves on and the caller asks again).
std::optional<FoundPoint> OgrPointReader::Layers::NextFeature(const NoteSink& notes) {
    while (layer < layers.size()) {
        OGRFeatureUniquePtr read(layers[layer]->GetNextFeature());
        if (!read) {
            if (++layer < layers.size()) {
                error = BeginLayer();
                if (!error.empty())
                    return std::nullopt;
            }
            continue;
        }
        ++feature;
        const OGRPoint* found_point = PointOf(*read);
        if (!found_point) {
            notes.Add(NoticeKind::nkOtherGeometry, feature);
            continue;
        }
        const OGRPoint& point = *found_point;
        FoundPoint found;
        found.e = point.getX();
        found.n = point.getY();
        if (point.Is3D())
            found.z = point.getZ();
        found.name = TextField(*read, fields.name);
        found.code = TextField(*read, fields.code);
        if (!found.z && fields.height >= 0 && read->IsFieldSetAndNotNull(fields.height)) {
            const std::string height = TextField(*read, fields.height);
            double value = 0;
            const auto [end, error] =
                std::from_chars(height.data(), height.data() + height.size(), value);
            if (error != std::errc() || end != height.data() + height.size()) {
                notes.Add(NoticeKind::nkMalformed, feature);
                continue;
            }
            found.z = value;
        }
        if (grid_numbers)
            notes.Add(NoticeKind::nkGridNumbers, feature);
        if (transform) {
            if (!transform->Transform(1, &found.e, &found.n)) {
                notes.Add(NoticeKind::nkMalformed, feature);
                continue;
            }
            notes.Add(NoticeKind::nkTransformed, feature);
        }
        if (back) {
            const auto grid = back->Inverse(found.e, found.n);
            if (!grid) {
                notes.Add(NoticeKind::nkMalformed, feature);
                continue;
            }
            found.e = grid->easting;
            found.n = grid->northing;
            notes.Add(NoticeKind::nkTransformed, feature);
        }
        return found;
    }
    return std::nullopt;
}

// Points, block references and texts of the drawing's entities; block definitions are no
// points of the drawing.
std::string OgrPointReader::Layers::ReadDrawing(const NoteSink& notes) {
    OGRLayer* entities = dataset->GetLayerByName("entities");
    if (!entities)
        return "the drawing has no entities";
    OGRFeatureDefn& definition = *entities->GetLayerDefn();
    const int layer_field = definition.GetFieldIndex("Layer");
    const int text_field = definition.GetFieldIndex("Text");
    const int block_field = definition.GetFieldIndex("BlockName");
    const int attributes_field = definition.GetFieldIndex("BlockAttributes");
    std::vector<DrawingText> texts;
    std::unordered_map<std::string, std::size_t> layer_of;
    const auto layer_index = [&](OGRFeature& entity) {
        const std::string name = TextField(entity, layer_field);
        const auto [found, added] = layer_of.try_emplace(name, layer_names.size());
        if (added)
            layer_names.push_back(name);
        return found->second;
    };
    for (auto& entity : *entities) {
        ++feature;
        const OGRPoint* found_point = PointOf(*entity);
        if (!found_point) {
            notes.Add(NoticeKind::nkOtherGeometry, feature);
            continue;
        }
        const OGRPoint& point = *found_point;
        if (text_field >= 0 && entity->IsFieldSetAndNotNull(text_field)) {
            texts.push_back({point.getX(), point.getY(), layer_index(*entity),
                             DecodeDrawingText(TextField(*entity, text_field)), feature});
            continue;
        }
        DrawingPoint found{point.getX(), point.getY(), point.getZ(), layer_index(*entity),
                           {},           false,        feature};
        if (block_field >= 0 && entity->IsFieldSetAndNotNull(block_field) &&
            attributes_field >= 0 && entity->IsFieldSetAndNotNull(attributes_field)) {
            for (char** attribute = entity->GetFieldAsStringList(attributes_field);
                 attribute && *attribute; ++attribute) {
                const std::string_view pair = *attribute;
                const std::size_t blank = pair.find(' ');
                if (blank == std::string_view::npos || !IsNameTag(TagText(pair.substr(0, blank))))
                    continue;
                found.name = DecodeDrawingText(common::Trim(pair.substr(blank + 1)));
                found.named = true;
                break;
            }
        }
        points.push_back(std::move(found));
    }
    const UnusedLabels unused = NamePointsByLabels(points, texts, label_offset);
    if (unused.count > 0)
        notes.Add(NoticeKind::nkOtherGeometry, unused.first_entity, unused.count);
    return {};
}

OgrPointReader::OgrPointReader() = default;
OgrPointReader::~OgrPointReader() = default;

bool OgrPointReader::Open(const GisModuleReadRequest& request, const NoteSink& notes) {
    GdalSession session;
    layers_ = std::make_unique<Layers>();
    layers_->grid_epsg = request.grid_epsg;
    layers_->label_offset = request.label_offset;
    const bool drawing = request.drawing != 0;
    layers_->drawing = drawing;
    error_.clear();
    const std::filesystem::path file(request.file);
    const CPLStringList allowed(CSLTokenizeString2(request.drivers, ",", 0));
    {
        // Block references as points with their attributes, not as the block's geometry.
        const ThreadSetting blocks("DXF_INLINE_BLOCKS", drawing ? "FALSE" : nullptr);
        const ThreadSetting encoding("DXF_ENCODING",
                                     drawing && IsUtf8Drawing(file) ? "UTF-8" : nullptr);
        layers_->dataset.reset(GDALDataset::Open(request.file, GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                 allowed.List(), nullptr, nullptr));
        if (!layers_->dataset) {
            error_ = GdalSession::Reason("GDAL cannot open it as this format");
            return false;
        }
        if (drawing) {
            error_ = layers_->ReadDrawing(notes);
            return error_.empty();
        }
    }
    for (auto* layer : layers_->dataset->GetLayers()) {
        // A GPX file's route and track points are the lines' vertices, counted with the lines.
        const std::string_view name = layer->GetName();
        if (name == "route_points" || name == "track_points")
            continue;
        layers_->layers.push_back(layer);
    }
    if (!layers_->layers.empty())
        error_ = layers_->BeginLayer();
    return error_.empty();
}

std::optional<FoundPoint> OgrPointReader::Next(const NoteSink& notes) {
    if (!error_.empty() || !layers_)
        return std::nullopt;
    GdalSession session;
    if (layers_->drawing) {
        if (layers_->next_point >= layers_->points.size())
            return std::nullopt;
        const DrawingPoint& point = layers_->points[layers_->next_point++];
        const std::string& layer = layers_->layer_names[point.layer];
        return FoundPoint{point.e,     point.n, point.z, point.name, layer == "0" ? "" : layer,
                          point.entity};
    }
    auto next = layers_->NextFeature(notes);
    if (!next) {
        error_ = layers_->error;
        return std::nullopt;
    }
    next->feature = layers_->feature;
    return next;
}

} // namespace exchange::ogr
