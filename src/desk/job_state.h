// The job state fields: the job's file, its "Job" n counter, whether it has a
// file yet, the direction of the next transfer and whether it holds coordinate
// records or measurement text.
#pragma once

#include <cstdint>
#include <filesystem>

namespace desk {

// Which way the next transfer goes: the job state's TransferDirection.
enum class TransferDirection : std::uint8_t { tdReceive = 0, tdSend = 1 };

struct JobState {
    std::filesystem::path path; // JobPath: set by Open, Save As and the command-line open
    int counter = 1;            // JobCounter: the number of the latest "Job" title
    bool is_new = true;         // IsNewJob: no file yet, so Save acts as Save As
    TransferDirection transfer_direction = TransferDirection::tdReceive;
    bool coordinate_view = true; // CoordinateView: coordinate records in the grid, else text
    // Records of the job's file that Open left out of the grid (past its 15999 records): Save
    // asks before it writes the file without them.
    long long records_left_out = 0;
};

} // namespace desk
