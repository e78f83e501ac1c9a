// The --trace file of the link commands: one line per trace event (time, direction or kind, hex
// bytes or text), each ended by CR LF. Written as the run goes into the atomic writer's
// temporary file and put in place when the command ends, after a failure too.
#pragma once

#include "common/atomic_file.h"
#include "common/error.h"
#include "link/serial/link_trace.h"

#include <filesystem>
#include <string>

namespace cli {

class TraceLog {
public:
    // Opens the log for replacing `file`; fails as the atomic writer does.
    common::Status Open(const std::filesystem::path& file);
    bool IsOpen() const { return open_; }

    // The hook a driver reports to; empty while the log is not open. The log outlives it.
    instrument_link::TraceHook Hook();
    // A note of the command's own, stamped 0 (before the driver's clock starts).
    void Note(const std::string& text);

    void WriteLine(const std::string& line);

    // Puts the log in place. Nothing to do when it was never opened.
    common::Status Commit();

private:
    common::AtomicFile file_;
    bool open_ = false;
};

} // namespace cli
