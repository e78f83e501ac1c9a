// Where a port name leads: "COMn" is the n-th serial device of the platform, and any other name
// (a device name such as "ttyUSB0", a path such as "/dev/serial/by-id/..." or a pseudo-terminal)
// is used as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace instrument_link {

// n for "COMn" (letters in any case, n from 1 on); nothing for any other name.
std::optional<int> ComPortNumber(std::string_view port);

// The name to open: on Linux "COMn" becomes "/dev/ttyS<n-1>", on Windows it stays "COMn"; other
// names are returned unchanged.
std::string SerialDeviceName(std::string_view port);

// The name a device is listed under: "COMn" for the n-th serial device of the platform (Linux
// "ttyS<n-1>" or "/dev/ttyS<n-1>"), else the device name as given.
std::string ListedPortName(std::string_view device);

} // namespace instrument_link
