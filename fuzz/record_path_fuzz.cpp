// The whole record path on arbitrary files: the first byte picks the reader (SDR, RW5, Nikon RAW,
// GSI or headed text, in either encoding), the second the writer (R12 drawing, GeoJSON, KML or
// headed text); the file is read through the record source as the command line reads it and
// every point line goes through the record sink. A reader never fails the process, every line
// it gives is well formed, and what a writer writes holds no control byte but its line ends
// and no byte it did not fill (the sanitizers see those).
#include "exchange/byte_input.h"
#include "exchange/coordinate_systems.h"
#include "exchange/record_sink.h"
#include "exchange/record_source.h"
#include "fuzz_check.h"
#include "point_line_check.h"
#include "scratch_folder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<const char*, 5> kReaders = {"sdr", "rw5", "nikon", "gsi", "csv-header"};
constexpr std::array<const char*, 4> kWriters = {"dxf-r12", "geojson", "kml", "csv-header"};
constexpr int kGrid = 4549; // CGCS2000 / 3-degree Gauss-Kruger CM 120E

const exchange::ImportFormat& Reader(std::uint8_t byte) {
    const std::string_view name = kReaders[byte % kReaders.size()];
    for (const exchange::ImportFormat& format : exchange::kImportFormats)
        if (name == format.file.name)
            return format;
    fuzz_check::Fail("every reader of the path is a row of the import table");
}

// The point lines the source gives, as the command line's batches take them.
std::vector<std::string> ReadThroughSource(const exchange::InputFormat& format,
                                           const std::filesystem::path& file) {
    std::vector<std::string> point_lines;
    exchange::ByteInput input;
    if (input.OpenFile(file, exchange::InputPasses::ipOnce))
        return point_lines;
    exchange::RecordSource source(format, input, exchange::kPointBookLimit);
    if (source.BeginPass())
        return point_lines;
    exchange::RecordBatch batch;
    while (source.ReadBatch(batch, 64))
        for (std::size_t record = 0; record < batch.records; ++record) {
            exchange::RecordRead read = source.PointLineOf(batch, record);
            if (!read.error.empty())
                continue;
            fuzz_check::RequirePointLine(read.point_line);
            point_lines.push_back(std::move(read.point_line));
        }
    return point_lines;
}

void RequireOnlyLineEnds(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        fuzz_check::Require(byte >= 0x20 || c == '\r' || c == '\n', "no control byte is written");
        fuzz_check::Require(byte != 0x7F, "no DEL is written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::filesystem::path folder = fuzz_check::EmptyScratchFolder("record_path");
    const std::filesystem::path file = folder / "in";
    fuzz_check::WriteScratchFile(
        file, std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    exchange::InputFormat input = exchange::InputFormatOf(Reader(data[0]));
    if (input.format->chooses_encoding && (data[0] & 0x80))
        input.encoding = input.encoding == exchange::TextEncoding::teUtf8
                             ? exchange::TextEncoding::teGb2312
                             : exchange::TextEncoding::teUtf8;
    const std::vector<std::string> point_lines = ReadThroughSource(input, file);

    const exchange::ExportFormat* output =
        exchange::FindEntry(exchange::kExportFormats, kWriters[data[1] % kWriters.size()]);
    fuzz_check::Require(output != nullptr, "every writer of the path is a row of the table");
    exchange::OutputOptions options;
    options.encoding = output->encoding;
    options.epsg = kGrid;
    if (output->needs_coordinate_system) {
        // Made once: PROJ's database is far slower than the path under test.
        static const std::shared_ptr<const exchange::GridToWgs84> grid =
            exchange::GridToWgs84::Make(kGrid).transform;
        fuzz_check::Require(grid != nullptr, "PROJ knows the grid");
        options.transform = grid;
    }
    exchange::DxfDrawingSummary extent;
    std::string error;
    for (const std::string& line : point_lines)
        extent.Add(line, error);
    const exchange::RecordSink sink(*output, exchange::DefaultUserFormat(), point_lines.size(),
                                    options, extent);
    std::string bytes = sink.Head();
    for (std::size_t index = 0; index < point_lines.size(); ++index) {
        std::string record;
        if (sink.AppendRecord(record, point_lines[index], index, error))
            bytes += record;
    }
    bytes += sink.Tail();
    RequireOnlyLineEnds(bytes);
    return 0;
}
