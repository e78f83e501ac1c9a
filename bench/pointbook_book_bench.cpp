// The point book's long operations on a full book of 15999 records: opening a job file, the
// rewrite of the grid into lines, Find, the idle record count, and a full undo history.
#include "common/line_file.h"
#include "desk/job_commands.h"
#include "desk/point_book.h"
#include "desk/record_commands.h"
#include "desk/undo_commands.h"
#include "pointbook/point_line.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
constexpr int kFullBook = 15999;

std::vector<std::string> FullBookLines(int count, const std::string& prefix = "P") {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        lines.push_back(pointbook::MakePointLine(
            prefix + std::to_string(i), "CODE" + std::to_string(i % 100),
            std::to_string(4321000 + i) + ".123", std::to_string(512000 + i) + ".456", "123.456"));
    return lines;
}

desk::Prompts QuietPrompts() {
    desk::Prompts prompts;
    prompts.ChooseFile = [](const desk::FilePrompt&) { return std::optional<desk::FileAnswer>(); };
    prompts.ShowMessage = [](const desk::MessagePrompt&) { return desk::MessageAnswer::maOk; };
    return prompts;
}

// A job file in a folder of its own, removed at the end.
struct JobFile {
    explicit JobFile(int lines) {
        std::random_device random;
        folder = fs::temp_directory_path() / ("stationlink-bench-" + std::to_string(random()));
        fs::create_directories(folder);
        path = folder / "full.JPT";
        std::ofstream(path, std::ios::binary) << common::JoinLines(FullBookLines(lines));
    }
    ~JobFile() {
        std::error_code code;
        fs::remove_all(folder, code);
    }
    fs::path folder, path;
};

// Open after its dialog: read the file, keep 15999 lines, ClearGrid, LoadGridFromLines, cursor.
void OpenFullJob(benchmark::State& state) {
    const JobFile file(static_cast<int>(state.range(0)));
    desk::PointBook book(QuietPrompts(), file.folder);
    for (auto _ : state) {
        const desk::CommandResult result = desk::OpenFile(book, file.path);
        if (!result.Done())
            state.SkipWithError("open failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(OpenFullJob)->Arg(kFullBook)->Arg(20000)->Unit(benchmark::kMillisecond);

void SaveGridToLinesOfFullBook(benchmark::State& state) {
    desk::PointBook book(QuietPrompts(), fs::temp_directory_path());
    book.table.SetLines(FullBookLines(kFullBook));
    book.table.LoadGridFromLines();
    for (auto _ : state)
        book.table.SaveGridToLines();
    state.SetItemsProcessed(state.iterations() * kFullBook);
}
BENCHMARK(SaveGridToLinesOfFullBook)->Unit(benchmark::kMillisecond);

// 1000 records: the progress hook runs after every one of the remaining 15000 rows.
void SaveGridToLinesAtOneThousand(benchmark::State& state) {
    desk::PointBook book(QuietPrompts(), fs::temp_directory_path());
    book.table.SetLines(FullBookLines(1000));
    book.table.LoadGridFromLines();
    long long turns = 0;
    book.table.SetProgressHook([&] { ++turns; });
    for (auto _ : state)
        book.table.SaveGridToLines();
    state.counters["hook_calls"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SaveGridToLinesAtOneThousand)->Unit(benchmark::kMillisecond);

// Find of the last record from row 1 (the longest search that matches), and of a missing name.
void FindOverFullBook(benchmark::State& state) {
    desk::PointBook book(QuietPrompts(), fs::temp_directory_path());
    book.table.SetLines(FullBookLines(kFullBook));
    book.table.LoadGridFromLines();
    const std::string name = state.range(0) ? "p15999" : "MISSING";
    for (auto _ : state) {
        book.table.SelectCell(1, 0);
        benchmark::DoNotOptimize(desk::Find(book, name));
    }
    state.SetItemsProcessed(state.iterations() * kFullBook);
}
BENCHMARK(FindOverFullBook)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void IdleCountOfFullBook(benchmark::State& state) {
    desk::PointBook book(QuietPrompts(), fs::temp_directory_path());
    book.table.SetLines(FullBookLines(kFullBook));
    book.table.LoadGridFromLines();
    int row = 1;
    for (auto _ : state) {
        row = row == 1 ? 2 : 1;
        book.table.SelectCell(row, 0);
        book.table.MarkCountStale();
        book.table.RefreshCountWhenIdle();
    }
    state.SetItemsProcessed(state.iterations() * kFullBook);
}
BENCHMARK(IdleCountOfFullBook)->Unit(benchmark::kMicrosecond);

// A hundred undo steps over a full book: cell edits, Deletes, Sorts, Clears and imports of a
// different full book each time, the history's bytes reported. Clears and imports each keep a
// whole book (the rows before a Clear, the lines and rows an import brought).
desk::Prompts AnsweringYes() {
    desk::Prompts prompts = QuietPrompts();
    prompts.ShowMessage = [](const desk::MessagePrompt&) { return desk::MessageAnswer::maYes; };
    return prompts;
}

void HundredUndoSteps(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desk::PointBook book(AnsweringYes(), fs::temp_directory_path());
        book.table.SetLines(FullBookLines(kFullBook));
        book.table.LoadGridFromLines();
        desk::StartFreshHistory(book);
        state.ResumeTiming();
        for (int step = 0; step < 100; ++step) {
            switch (step % 5) {
            case 0:
                book.table.SelectCell(step + 1, 1);
                book.table.SetCell(step + 1, 1, "1234.5");
                book.table.SelectCell(step + 2, 1);
                break;
            case 1:
                book.table.SelectCell(step + 1, 0);
                desk::Delete(book);
                break;
            case 2:
                desk::Sort(book);
                break;
            case 3:
                desk::Clear(book);
                break;
            case 4:
                desk::RecordChange(book, desk::EditKind::ekImport, [&] {
                    book.table.ClearGrid();
                    book.table.SetLines(FullBookLines(kFullBook, "I" + std::to_string(step)));
                    book.table.LoadGridFromLines();
                });
                break;
            }
        }
        bytes = book.history.Bytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["history_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(HundredUndoSteps)->Unit(benchmark::kMillisecond);

// Taking back and doing again fifty Deletes and fifty Sorts of a full book.
void UndoAndRedoHundredSteps(benchmark::State& state) {
    desk::PointBook book(AnsweringYes(), fs::temp_directory_path());
    book.table.SetLines(FullBookLines(kFullBook));
    book.table.LoadGridFromLines();
    desk::StartFreshHistory(book);
    for (int step = 0; step < 100; ++step) {
        if (step % 2 == 0) {
            book.table.SelectCell(step + 1, 0);
            desk::Delete(book);
        } else {
            desk::Sort(book);
        }
    }
    for (auto _ : state) {
        while (desk::Undo(book)) {
        }
        while (desk::Redo(book)) {
        }
    }
    state.counters["history_MiB"] = static_cast<double>(book.history.Bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(UndoAndRedoHundredSteps)->Unit(benchmark::kMillisecond);

} // namespace
