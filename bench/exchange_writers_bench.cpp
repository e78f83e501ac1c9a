// Records per second of the export writers, the SCS2002 record reader and the whole-file export
// and import loops over a full point book (15999 records) in a temporary folder.
#include "exchange/export_file.h"
#include "exchange/export_formats.h"
#include "exchange/export_writers.h"
#include "exchange/import_file.h"
#include "exchange/import_formats.h"
#include "exchange/user_format.h"
#include "pointbook/point_line.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kLine =
    pointbook::MakePointLine("PT1234", "TREE", "4321987.123", "512345.678", "123.456");

// One record's text as the writers of each format make it, without the export's line end.
template <typename Writer> void WriteRecords(benchmark::State& state, Writer writer) {
    for (auto _ : state)
        benchmark::DoNotOptimize(writer(kLine));
    state.SetItemsProcessed(state.iterations());
}
std::string WriteDelimited(std::string_view line, const exchange::FileFormat& format) {
    return exchange::MakeDelimitedLine(line, format.layout);
}
BENCHMARK_CAPTURE(WriteRecords, pts,
                  [](std::string_view l) { return WriteDelimited(l, exchange::kPtsFile); });
BENCHMARK_CAPTURE(WriteRecords, sv300,
                  [](std::string_view l) { return WriteDelimited(l, exchange::kSv300File); });
BENCHMARK_CAPTURE(WriteRecords, cass,
                  [](std::string_view l) { return WriteDelimited(l, exchange::kCassFile); });
BENCHMARK_CAPTURE(WriteRecords, comma,
                  [](std::string_view l) { return WriteDelimited(l, exchange::kCommaFile); });
BENCHMARK_CAPTURE(WriteRecords, scs2002, [](std::string_view l) {
    return exchange::MakeScsRecord(l, exchange::kScsFile.layout);
});
BENCHMARK_CAPTURE(WriteRecords, dxf, exchange::MakeDxfPoint);

// A stream's batch of records (the converter's batches hold some 740) made in one run, into a
// buffer reused from batch to batch.
constexpr std::size_t kRunLines = 740;

struct LineRun {
    std::string text;
    std::vector<std::size_t> ends;
};

LineRun MakeLineRun() {
    LineRun run;
    for (std::size_t i = 0; i < kRunLines; ++i) {
        run.text += pointbook::MakePointLine("PT" + std::to_string(i), "TREE", "4321987.123",
                                             "512345.678", "123.456");
        run.ends.push_back(run.text.size());
    }
    return run;
}

template <typename Writer> void WriteRecordRuns(benchmark::State& state, Writer writer) {
    const LineRun run = MakeLineRun();
    const exchange::PointLineRun lines{run.text, run.ends};
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        writer(bytes, lines);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRunLines));
}
BENCHMARK_CAPTURE(WriteRecordRuns, pts, [](std::string& out, const exchange::PointLineRun& l) {
    exchange::AppendDelimitedRecords(out, l, exchange::kPtsFile.layout, 1);
});
BENCHMARK_CAPTURE(WriteRecordRuns, sv300, [](std::string& out, const exchange::PointLineRun& l) {
    exchange::AppendDelimitedRecords(out, l, exchange::kSv300File.layout, 1);
});
BENCHMARK_CAPTURE(WriteRecordRuns, dxf, [](std::string& out, const exchange::PointLineRun& l) {
    std::string error;
    exchange::AppendDxfRecords(out, l, error);
});

void WriteUserLines(benchmark::State& state) {
    const exchange::UserFormat format{"A", "dat", {4, 0, 1, 2, 3}, 1};
    long sequence = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(exchange::MakeUserLine(++sequence, kLine, format));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WriteUserLines);

void ReadScsRecords(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            exchange::ReadScsRecord("PT1234", "TREE", "4321987.1234", "512345.678", "123.4"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadScsRecords);

std::filesystem::path BenchFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "stationlink-exchange-bench";
    std::filesystem::create_directories(folder);
    return folder;
}

const std::vector<std::string> kFullBook(exchange::kImportLimit, kLine);

// A full point book exported to a file through the atomic writer, per format.
void ExportFile(benchmark::State& state, const char* format_name) {
    const exchange::ExportFormat& format =
        *exchange::FindEntry(exchange::kExportFormats, format_name);
    const std::filesystem::path file = BenchFolder() / (std::string("export.") + format_name);
    const exchange::UserFormat user = exchange::DefaultUserFormat();
    for (auto _ : state)
        if (exchange::WriteExportFile(file, format, kFullBook, user))
            state.SkipWithError("export failed");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFullBook.size()));
    std::filesystem::remove(file);
}
BENCHMARK_CAPTURE(ExportFile, pts, "pts")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportFile, scs2002, "scs2002")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportFile, dxf, "dxf")->Unit(benchmark::kMillisecond);

// The same book read back from the file the export wrote, per format.
void ImportFile(benchmark::State& state, const char* format_name) {
    const std::filesystem::path file = BenchFolder() / (std::string("import.") + format_name);
    if (exchange::WriteExportFile(file, *exchange::FindEntry(exchange::kExportFormats, format_name),
                                  kFullBook, exchange::DefaultUserFormat())) {
        state.SkipWithError("export failed");
        return;
    }
    const exchange::ImportFormat& format =
        *exchange::FindEntry(exchange::kImportFormats, format_name);
    for (auto _ : state) {
        exchange::ImportResult read = exchange::ReadImportFile(file, format);
        benchmark::DoNotOptimize(read.point_lines.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFullBook.size()));
    std::filesystem::remove(file);
}
BENCHMARK_CAPTURE(ImportFile, pts, "pts")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportFile, scs2002, "scs2002")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportFile, csv, "csv")->Unit(benchmark::kMillisecond);

} // namespace
