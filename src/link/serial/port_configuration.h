// Opening a serial port with the settings file's port settings: every value applied one by one
// after the port is open, so a value the device refuses (a pseudo-terminal refuses several) is
// noted and skipped instead of failing the open.
#pragma once

#include "common/error.h"
#include "link/port_settings.h"
#include "link/serial/serial_port.h"

#include <chrono>
#include <string>
#include <vector>

namespace instrument_link {

// The write timeout of a write of `count` bytes: 1000 ms plus 100 ms per byte.
std::chrono::milliseconds WriteTimeout(std::size_t count);

// The operation of a port open refused for want of rights (the reason is the system's): the
// user can join the group that owns the device.
inline constexpr const char* kPortAccessDenied = "无权打开串口";

// Opens the device that settings.Port names (SerialDeviceName) for reading and writing, then
// applies every setting (SerialPort::Configure). Everything the port refuses is appended to
// `notes` (one line each, UTF-8) and otherwise ignored. Fails only when the device cannot be
// opened (the error names the device and the system's reason, with kPortAccessDenied as its
// operation when the rights are missing); the port is then closed.
common::Status OpenConfiguredPort(SerialPort& port, const PortSettings& settings,
                                  std::vector<std::string>& notes);

} // namespace instrument_link
