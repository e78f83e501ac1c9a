// The course receive and send share: the trace file, the port opened with the command's
// settings, the session run on the event loop with SIGINT and SIGTERM as the cancel button (a
// second signal stops at once), and the trace put in place at the end.
#pragma once

#include "cli/command_table.h"
#include "cli/link_options.h"
#include "link/link_action.h"
#include "link/port_settings.h"
#include "link/serial/serial_driver.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// What the process answers after SIGINT or SIGTERM.
inline constexpr int kExitInterrupted = 130;

struct TransferSetup {
    const char* command = ""; // "receive" or "send", for messages
    instrument_link::PortSettings settings;
    std::optional<std::string> trace; // --trace FILE
    bool quiet = false;               // --quiet: no line that the transfer started
};

struct TransferOutcome {
    // kExitSuccess once the session closed after an open port; else kExitFailure with the
    // message already printed (the trace or the port could not be opened).
    int exit_code = kExitSuccess;
    // The trace could not be put in place at the end: its message, for the command to report
    // after its own results (a lost trace never costs the records).
    std::string trace_failure;
    std::optional<instrument_link::LinkClose> close; // none: stopped by a second signal
    bool interrupted = false;                        // SIGINT or SIGTERM arrived
};

// Opens the port, calls `start` (which hands the session to the driver), prints `started` and a
// line end to standard error once the session runs, and runs events until it closes.
TransferOutcome RunTransfer(const CommandContext& context, const TransferSetup& setup,
                            const std::function<void(instrument_link::SerialDriver&)>& start,
                            const std::string& started);

// The exit code of a session's end: 0 for `success`, 130 for a cancel or a second signal, 1
// for anything else, and the message of a failure ("" for success and cancel).
struct TransferVerdict {
    int exit_code = kExitSuccess;
    std::string message;
};
TransferVerdict JudgeTransfer(const TransferOutcome& outcome, instrument_link::CloseReason success);

// Settings for the command: the designed defaults (8 data bits, no parity, 1 stop bit, no flow
// control), --port and --baud (1200 without it). A usage error names what is wrong.
struct PortChoice {
    instrument_link::PortSettings settings;
    std::string usage_error;
};
PortChoice ChoosePort(const LinkOptions& options, bool port_required);

// The command line of receive and send: --port PORT, --baud RATE, --trace FILE, --help and one
// file. With --help the help is printed; a usage error is reported; either way `exit_code` is
// set and the command ends with it.
struct TransferCommandLine {
    std::optional<int> exit_code;
    LinkOptions options;
    instrument_link::PortSettings settings;
    std::string file;
};
TransferCommandLine ReadTransferCommandLine(const CommandContext& context, const char* command,
                                            const char* file_word, const std::string& help,
                                            bool takes_strict = false);

// The options part of receive's and send's help.
std::string TransferOptionsHelp();

// The process's QCoreApplication, made on first use when there is none.
void EnsureCoreApplication();

// Where download journals and recovery files go, in order: the user's data folder of the
// program (stationlink/recovery), then the system's temporary folder (recovery). The desktop
// program uses the same folders, so each finds what the other left.
std::vector<std::filesystem::path> JournalFolders();

} // namespace cli
