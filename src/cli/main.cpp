// stationlink-cli: the command-line companion; the command table does the work.
#include "cli/command_table.h"
#include "cli/user_format_choice.h"
#include "common/atomic_file.h"
#include "common/messages.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <csignal>
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

namespace {

// A signal that ends the process takes no half-written temporary file with it. (receive and
// send catch these signals themselves while a transfer runs, to cancel it.)
extern "C" void RemoveTemporariesAndStop(int signal_number) {
    common::RemoveLiveTemporaries();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void RemoveTemporariesOnSignals() {
    for (int signal_number : {SIGINT, SIGTERM})
        std::signal(signal_number, RemoveTemporariesAndStop);
#ifdef SIGHUP
    std::signal(SIGHUP, RemoveTemporariesAndStop);
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    RemoveTemporariesOnSignals();
#ifdef _WIN32
    // Every message is UTF-8; the console shows them as such rather than in its old code page.
    SetConsoleOutputCP(CP_UTF8);
#endif
    // Every message from here on is in the user's language (English unless it is Chinese).
    common::UseMessageLanguage(
        common::LanguageOfEnvironment(),
        common::CatalogFolders(cli::ProgramDirectory(argc > 0 ? argv[0] : "")));
    const std::vector<std::string_view> command_line(argv, argv + argc);
    try {
        return cli::RunProgram(command_line, stdout, stderr);
    } catch (const std::bad_alloc&) {
        // By now every temporary file the command had open has been removed on the way here.
        std::fputs(
            common::Tr("stationlink-cli: not enough memory for this input; nothing was written\n"),
            stderr);
        return 1;
    }
}
