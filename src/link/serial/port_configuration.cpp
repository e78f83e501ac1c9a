// Port settings applied to a serial port.
#include "link/serial/port_configuration.h"

#include "link/serial/serial_device_name.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define STATIONLINK_HAS_ACCESS 1
#endif

namespace instrument_link {
namespace {

// QSerialPort answers PermissionError also when the port's lock file is held, by whoever has the
// port open now; only a device this user may not read and write calls for the rights' hint.
bool RightsRefused(const SerialPort& port, const std::string& device) {
    if (port.Error() != QSerialPort::PermissionError)
        return false;
#if defined(STATIONLINK_HAS_ACCESS)
    return ::access(device.c_str(), R_OK | W_OK) != 0;
#else
    return true;
#endif
}

} // namespace

std::chrono::milliseconds WriteTimeout(std::size_t count) {
    return std::chrono::milliseconds(1000 + 100 * static_cast<long long>(count));
}

common::Status OpenConfiguredPort(SerialPort& port, const PortSettings& settings,
                                  std::vector<std::string>& notes) {
    const std::string device = SerialDeviceName(settings.Port);
    if (!port.Open(device)) {
        common::Error error{RightsRefused(port, device) ? kPortAccessDenied : "无法打开串口",
                            device, port.ErrorString()};
        port.ClearError();
        return error;
    }
    port.Configure(settings, notes);
    return std::nullopt;
}

} // namespace instrument_link
