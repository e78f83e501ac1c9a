// The CAD and GIS module's one exported symbol: its entry table over the OGR reader and writer.
// No exception leaves the module; one that would becomes the reader's or writer's error.
#include "exchange/gis_module_entries.h"
#include "exchange/ogr/ogr_layer_writer.h"
#include "exchange/ogr/ogr_point_reader.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

struct GisModuleReader {
    exchange::ogr::OgrPointReader reader;
    std::optional<exchange::ogr::FoundPoint> point; // the texts of the latest point handed out
    std::string error;
};

struct GisModuleWriter {
    exchange::ogr::OgrLayerWriter writer;
    std::string error;
};

namespace {

const char* ErrorOrNull(const std::string& error) {
    return error.empty() ? nullptr : error.c_str();
}

// The reason of an exception that reached the table, for the caller's error.
std::string ExceptionReason() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an unknown failure";
    }
}

GisModuleReader* OpenReader(const GisModuleReadRequest* request, const GisModuleNotes* notes) {
    auto* reader = new (std::nothrow) GisModuleReader;
    if (!reader)
        return nullptr;
    try {
        if (!reader->reader.Open(*request, exchange::ogr::NoteSink(notes)))
            reader->error = reader->reader.Error();
    } catch (...) {
        reader->error = ExceptionReason();
    }
    return reader;
}

int NextPoint(GisModuleReader* reader, const GisModuleNotes* notes, GisModulePoint* point) {
    if (!reader->error.empty())
        return 0;
    try {
        reader->point = reader->reader.Next(exchange::ogr::NoteSink(notes));
        if (!reader->point) {
            reader->error = reader->reader.Error();
            return 0;
        }
    } catch (...) {
        reader->point.reset();
        reader->error = ExceptionReason();
        return 0;
    }
    const exchange::ogr::FoundPoint& found = *reader->point;
    *point = {found.e,
              found.n,
              found.z.value_or(0),
              found.z.has_value(),
              found.name.c_str(),
              found.code.c_str(),
              found.feature};
    return 1;
}

const char* ReaderError(const GisModuleReader* reader) {
    return ErrorOrNull(reader->error);
}

void CloseReader(GisModuleReader* reader) {
    delete reader;
}

GisModuleWriter* CreateLayer(const char* target, const char* driver, int epsg) {
    auto* writer = new (std::nothrow) GisModuleWriter;
    if (!writer)
        return nullptr;
    try {
        if (!writer->writer.Create(target, driver, epsg))
            writer->error = writer->writer.Error();
    } catch (...) {
        writer->error = ExceptionReason();
    }
    return writer;
}

// Each step of a writer that failed once answers failure again.
template <typename Step> int WriterStep(GisModuleWriter* writer, Step step) {
    if (!writer->error.empty())
        return 0;
    try {
        if (step(writer->writer))
            return 1;
        writer->error = writer->writer.Error();
    } catch (...) {
        writer->error = ExceptionReason();
    }
    return 0;
}

int AddFeature(GisModuleWriter* writer, const GisModuleFeature* feature) {
    return WriterStep(writer, [feature](auto& layer) { return layer.Add(*feature); });
}

int CommitLayer(GisModuleWriter* writer) {
    return WriterStep(writer, [](auto& layer) { return layer.Commit(); });
}

const char* WriterError(const GisModuleWriter* writer) {
    return ErrorOrNull(writer->error);
}

void CloseWriter(GisModuleWriter* writer) {
    if (!writer)
        return;
    try {
        writer->writer.Discard();
    } catch (...) {
        // What is left of an unfinished file's folder cannot be reported from here.
    }
    delete writer;
}

constexpr GisModuleEntries kEntries = {
    kGisModuleAbi, sizeof(GisModuleEntries),
    OpenReader,    NextPoint,
    ReaderError,   CloseReader,
    CreateLayer,   AddFeature,
    CommitLayer,   WriterError,
    CloseWriter,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const GisModuleEntries*
stationlink_gis_entries() {
    return &kEntries;
}
