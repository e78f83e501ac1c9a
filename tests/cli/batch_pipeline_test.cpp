// The batch ring: batches written in the input's order, each numbered after every earlier one,
// whatever the workers' speeds, with any number of workers, whether render reads the numbers or
// not.
#include "cli/batch_pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace cli {
namespace {

// Batch i carries its number in `input.first_line` and row_counts[i] rows; its render step
// writes the first index it was given, so the write step sees what each batch was numbered.
struct RingRun {
    std::size_t batches = 0;
    std::size_t read = 0;
    std::vector<std::size_t> written;     // batch numbers in the order written
    std::vector<std::size_t> first_index; // what each written batch was numbered
    std::vector<std::size_t> row_counts;  // of the batches in input order
    std::mutex pause_mutex;
    std::mt19937 pauses{7};

    std::chrono::microseconds Pause() {
        std::lock_guard lock(pause_mutex);
        return std::chrono::microseconds(pauses() % 300);
    }
};

std::size_t RunCounted(RingRun& run, std::size_t threads, bool render_reads_first_index) {
    std::mt19937 sizes(11);
    for (std::size_t i = 0; i < run.batches; ++i)
        run.row_counts.push_back(sizes() % 5); // empty batches too
    const BatchSteps steps{
        [&](Batch& batch) {
            if (run.read == run.batches)
                return false;
            batch.input.first_line = run.read++;
            return true;
        },
        [&](Batch& batch) {
            std::this_thread::sleep_for(run.Pause());
            batch.rows.clear();
            batch.row_ends.clear();
            for (std::size_t row = 0; row < run.row_counts[batch.input.first_line]; ++row) {
                batch.rows += 'r';
                batch.row_ends.push_back(batch.rows.size());
            }
        },
        [&](Batch& batch) {
            std::this_thread::sleep_for(run.Pause());
            batch.bytes = std::to_string(batch.first_index);
        },
        [&](Batch& batch) {
            run.written.push_back(batch.input.first_line);
            // What render saw where it reads the index, else what write sees.
            run.first_index.push_back(render_reads_first_index ? std::stoul(batch.bytes)
                                                               : batch.first_index);
        },
        render_reads_first_index,
    };
    return RunBatches(steps, threads);
}

TEST(BatchRing, WritesInInputOrderAndNumbersEachBatchAfterAllEarlierOnes) {
    for (const bool render_reads_first_index : {true, false})
        for (const std::size_t threads : {0u, 1u, 2u, 3u, 7u, 16u})
            for (const std::size_t batches : {0u, 1u, 2u, 5u, 47u, 300u}) {
                SCOPED_TRACE(
                    testing::Message()
                    << threads << " workers, " << batches << " batches, "
                    << (render_reads_first_index ? "numbered render" : "unnumbered render"));
                RingRun run;
                run.batches = batches;
                const std::size_t rows = RunCounted(run, threads, render_reads_first_index);
                ASSERT_EQ(run.written.size(), batches);
                std::size_t expected_rows = 0;
                for (std::size_t i = 0; i < batches; ++i) {
                    EXPECT_EQ(run.written[i], i);
                    EXPECT_EQ(run.first_index[i], expected_rows);
                    expected_rows += run.row_counts[i];
                }
                EXPECT_EQ(rows, expected_rows);
            }
}

} // namespace
} // namespace cli
