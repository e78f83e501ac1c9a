// Reading point layers and drawings through the CAD and GIS module, and the point lines made of
// what it reads.
#include "exchange/gis_layer_reader.h"

#include "exchange/gis_module.h"
#include "exchange/text_encoding.h"

#include <charconv>
#include <cmath>

namespace exchange {
namespace {

std::string NumberText(double value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, written.ptr);
}

// The module's notes into the caller's tally.
void AddNote(void* context, int kind, std::size_t feature, std::size_t count) {
    static_cast<ReadNotes*>(context)->Add(static_cast<NoticeKind>(kind), feature, count);
}

} // namespace

bool GisLayersAvailable() {
#ifdef STATIONLINK_WITHOUT_GDAL
    return false;
#else
    return true;
#endif
}

GisPointReader::GisPointReader() = default;

GisPointReader::~GisPointReader() {
    if (reader_)
        entries_->close_reader(reader_);
}

common::Status GisPointReader::Open(const std::filesystem::path& file, const char* drivers,
                                    bool drawing, const GisReadOptions& options, ReadNotes& notes) {
    if (reader_)
        entries_->close_reader(reader_);
    reader_ = nullptr;
    file_ = file;
    error_ = {};
    if (!GisLayersAvailable()) {
        error_ = common::Error{common::kCannotRead, file,
                               "this build reads no GIS or CAD files (it is built without GDAL)"};
        return error_;
    }
    const GisModule& module = TheGisModule();
    if (!module.entries) {
        error_ = common::Error{common::kCannotRead, file, module.problem};
        return error_;
    }
    entries_ = module.entries;
    const std::string name = file.string();
    const GisModuleReadRequest request{name.c_str(), drivers, drawing ? 1 : 0, options.grid_epsg,
                                       options.label_offset};
    const GisModuleNotes sink{&notes, AddNote};
    reader_ = entries_->open_reader(&request, &sink);
    if (!reader_)
        error_ = common::Error{common::kCannotRead, file, "not enough memory"};
    else if (const char* reason = entries_->reader_error(reader_))
        error_ = common::Error{common::kCannotRead, file, reason};
    return error_;
}

bool GisPointReader::Next(std::string& point_line, std::size_t& feature, ReadNotes& notes) {
    if (error_ || !reader_)
        return false;
    const GisModuleNotes sink{&notes, AddNote};
    while (true) {
        GisModulePoint found{};
        if (!entries_->next_point(reader_, &sink, &found)) {
            if (const char* reason = entries_->reader_error(reader_))
                error_ = common::Error{common::kCannotRead, file_, reason};
            return false;
        }
        feature = found.feature;
        if (!std::isfinite(found.e) || !std::isfinite(found.n) ||
            (found.has_z && !std::isfinite(found.z))) {
            notes.Add(NoticeKind::nkMalformed, feature);
            continue;
        }
        const auto name = Utf8ToContent(found.name);
        const auto code = Utf8ToContent(found.code);
        if (!name || !code) {
            error_ = common::Error{common::kCannotRead, file_,
                                   "feature " + std::to_string(feature) + ": the " +
                                       (name ? "code '" + std::string(found.code)
                                             : "name '" + std::string(found.name)) +
                                       "' holds a character that GB2312 cannot hold"};
            return false;
        }
        const std::string n = NumberText(found.n), e = NumberText(found.e);
        const std::string z = found.has_z ? NumberText(found.z) : std::string();
        auto line =
            MakeSurveyPointLine({*name, *code, n, e, z}, LengthUnit::luMetre, feature, notes);
        if (!line)
            continue;
        point_line = std::move(*line);
        return true;
    }
}

} // namespace exchange
