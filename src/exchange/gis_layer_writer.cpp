// Writing point layers through the CAD and GIS module, from point lines.
#include "exchange/gis_layer_writer.h"

#include "exchange/gis_layer_reader.h"
#include "exchange/gis_module.h"
#include "exchange/gis_writers.h"
#include "exchange/text_encoding.h"
#include "pointbook/point_line.h"

namespace fs = std::filesystem;

namespace exchange {

GisLayerWriter::GisLayerWriter() = default;

GisLayerWriter::~GisLayerWriter() {
    Discard();
}

common::Status GisLayerWriter::Create(const fs::path& target, const char* driver, int epsg) {
    Discard();
    target_ = target;
    if (!GisLayersAvailable())
        return common::Error{common::kCannotWrite, target,
                             "this build writes no GIS files (it is built without GDAL)"};
    const GisModule& module = TheGisModule();
    if (!module.entries)
        return common::Error{common::kCannotWrite, target, module.problem};
    entries_ = module.entries;
    writer_ = entries_->create_layer(target.string().c_str(), driver, epsg);
    if (!writer_)
        return common::Error{common::kCannotWrite, target, "not enough memory"};
    if (const char* reason = entries_->writer_error(writer_)) {
        common::Error error{common::kCannotWrite, target, reason};
        Discard();
        return error;
    }
    return {};
}

bool GisLayerWriter::Add(std::string_view point_line, std::string& error) {
    if (!writer_) {
        error = "no layer was created";
        return false;
    }
    const auto point = ReadPointCoordinates(point_line, error);
    if (!point)
        return false;
    const std::string name = ContentToUtf8(pointbook::GetPointName(point_line));
    const std::string code = ContentToUtf8(pointbook::GetPointCode(point_line));
    const GisModuleFeature feature{name.c_str(), code.c_str(), point->n, point->e, point->z};
    if (entries_->add_feature(writer_, &feature))
        return true;
    const char* reason = entries_->writer_error(writer_);
    error = "point '" + name + "': " + (reason ? reason : "GDAL cannot write it");
    return false;
}

common::Status GisLayerWriter::Commit() {
    if (!writer_)
        return {};
    if (!entries_->commit_layer(writer_)) {
        const char* reason = entries_->writer_error(writer_);
        return common::Error{common::kCannotWrite, target_,
                             reason ? reason : "GDAL cannot complete the file"};
    }
    entries_->close_writer(writer_);
    writer_ = nullptr;
    return {};
}

void GisLayerWriter::Discard() {
    if (writer_)
        entries_->close_writer(writer_);
    writer_ = nullptr;
}

} // namespace exchange
