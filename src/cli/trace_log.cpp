// The trace file.
#include "cli/trace_log.h"

namespace cli {

common::Status TraceLog::Open(const std::filesystem::path& file) {
    common::Status error = file_.Open(file);
    open_ = !error;
    return error;
}

instrument_link::TraceHook TraceLog::Hook() {
    if (!open_)
        return {};
    return [this](const instrument_link::TraceEvent& event) {
        WriteLine(instrument_link::FormatTraceEvent(event));
    };
}

void TraceLog::WriteLine(const std::string& line) {
    if (open_)
        (void)file_.Write(line + "\r\n"); // a failure comes back from Commit
}

void TraceLog::Note(const std::string& text) {
    WriteLine(
        instrument_link::FormatTraceEvent({{}, instrument_link::TraceKind::tkNote, {}, text}));
}

common::Status TraceLog::Commit() {
    if (!open_)
        return std::nullopt;
    open_ = false;
    return file_.Commit();
}

} // namespace cli
