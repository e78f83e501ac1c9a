// Opening a QSerialPort with the settings file's port settings: every value applied one by one
// after the port is open, so a value the device refuses (a pseudo-terminal refuses several) is
// noted and skipped instead of failing the open. Also the operating-system steps QSerialPort has
// no call for: the exact flow settings, low-latency mode and waiting until output has left.
#pragma once

#include "common/error.h"
#include "link/port_settings.h"

#include <QSerialPort>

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
// applies baud rate (or the custom rate), data bits, parity, stop bits, the four flow settings,
// DTR off and RTS as ControlRTS says, and asks for low-latency mode. Everything the port refuses
// is appended to `notes` (one line each, UTF-8) and otherwise ignored. Fails only when the
// device cannot be opened (the error names the device and the system's reason, with
// kPortAccessDenied as its operation when the rights are missing); the port is then closed.
common::Status OpenConfiguredPort(QSerialPort& port, const PortSettings& settings,
                                  std::vector<std::string>& notes);

// Whether the device still answers (its settings can be read). QSerialPort reports a write the
// device cannot take now (a stopped or full output queue) as ResourceError, like a device gone.
bool PortStillThere(QSerialPort& port);

// Stops the port's reading until its next read call: QSerialPort keeps watching a device whose
// reads fail (a hung-up terminal is always "readable"), which would report the failure again
// and again.
void StopReadNotifications(QSerialPort& port);

// Blocks until the bytes handed to the operating system have left the port, or `timeout` has
// passed; answers whether they left. Without a way to ask, answers true at once.
bool WaitForOutputSent(QSerialPort& port, std::chrono::milliseconds timeout);

} // namespace instrument_link
