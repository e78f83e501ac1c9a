// Batches of records through four steps: read and written in order on the calling thread,
// converted on worker threads in between. A batch's records are numbered after all earlier
// batches have been converted, so a step that writes sequence numbers sees the same numbers
// as a single loop would. A fixed ring of batches bounds the memory, whatever the input's size.
#pragma once

#include "exchange/gis_writers.h"
#include "exchange/record_source.h"
#include "pointbook/read_notices.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Batch {
    exchange::RecordBatch input; // the input records as read
    // What the conversion keeps of them: rows side by side in one string, so a batch reuses
    // its memory instead of allocating every row.
    std::string rows;
    std::vector<std::size_t> row_ends; // row i is rows[row_ends[i - 1] (or 0), row_ends[i])
    std::size_t first_index = 0;       // of row 0 among all rows of the run
    // No rows kept: the render step makes the records of the rows of the input's lines.
    bool lines_for_rows = false;

    std::size_t RowCount() const { return row_ends.size(); }
    std::string_view Row(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : row_ends[i - 1];
        return std::string_view(rows).substr(begin, row_ends[i] - begin);
    }
    std::string bytes; // the output made of the rows

    pointbook::NoticeTally notices;      // what reading the batch's records changed
    exchange::EncodingEvidence evidence; // what its lines show of their encoding, read as GB2312
    std::string error;                   // the batch's first failure (UTF-8), if any
    bool error_in_output = false;        // it arose in making the output, not in reading
    exchange::DxfDrawingSummary extent;  // of the rows, for a drawing's header
    std::size_t outside_area = 0;        // rows outside the coordinate system's area of use
    std::string first_outside;           // the first one's name (as the row holds it)
};

struct BatchSteps {
    std::function<bool(Batch& batch)> read;    // caller's thread; false: no more input
    std::function<void(Batch& batch)> convert; // any worker; fills rows
    std::function<void(Batch& batch)> render;  // any worker, after first_index is set
    // Caller's thread, in the input's order; it may take the batch's bytes (their memory comes
    // back to the batch as it is reused).
    std::function<void(Batch& batch)> write;
    // False when render does not read first_index: a batch is then rendered as soon as it is
    // converted, without waiting for the batches before it (first_index is set before write).
    bool render_reads_first_index = true;
};

// Runs every batch through the steps with `threads` workers (0: all on the caller's thread).
// Answers the number of rows of the whole run. The steps must not throw.
std::size_t RunBatches(const BatchSteps& steps, std::size_t threads);

// Workers worth starting on this machine: one less than its cores, at most `most`.
std::size_t SuggestedWorkers(std::size_t most);

} // namespace cli
