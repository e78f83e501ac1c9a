// The ports command: one line per port the system reports.
#include "cli/ports_command.h"
#include "common/messages.h"

#include "cli/link_options.h"
#include "cli/transfer_run.h"
#include "link/serial/serial_port_list.h"

namespace cli {

using common::Tr;
namespace {

constexpr const char* kCommand = "ports";
constexpr LinkOption kAccepted[] = {LinkOption::loHelp};

} // namespace

std::string MakePortsHelp() {
    return Tr("Usage: stationlink-cli ports\n"
              "\n"
              "Lists the serial ports the system reports, one a line: the name to pass as\n"
              "--port (COMn for the n-th serial device of the system, else the device's own\n"
              "name), then its path, description, manufacturer and serial number, separated by\n"
              "tabs (empty fields stay empty). Pseudo-terminals are not listed. With no port,\n"
              "nothing is printed.\n"
              "\n"
              "Exit status: 0, or 2 for a usage error.\n");
}

int RunPorts(const CommandContext& context) {
    const ParsedLinkOptions parsed = ParseLinkOptions(context.arguments, kAccepted);
    if (parsed.options.help) {
        std::fputs(MakePortsHelp().c_str(), context.out);
        return kExitSuccess;
    }
    if (!parsed.usage_error.empty())
        return ReportUsageError(context, kCommand, parsed.usage_error);
    if (!parsed.options.files.empty())
        return ReportUsageError(context, kCommand,
                                common::FormatText(common::Tr("unexpected argument %s"),
                                                   parsed.options.files.front().c_str()));
    EnsureCoreApplication();
    for (const instrument_link::ListedPort& port : instrument_link::ListSerialPorts())
        std::fprintf(context.out, "%s\t%s\t%s\t%s\t%s\n", port.name.c_str(), port.location.c_str(),
                     port.description.c_str(), port.manufacturer.c_str(),
                     port.serial_number.c_str());
    return kExitSuccess;
}

} // namespace cli
