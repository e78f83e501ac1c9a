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
// Windows has no device groups: there a refused COM port is one another program holds open,
// which the system's reason says.
bool RightsRefused(const SerialPort& port, const std::string& device) {
#if defined(STATIONLINK_HAS_ACCESS)
    return port.Error() == QSerialPort::PermissionError &&
           ::access(device.c_str(), R_OK | W_OK) != 0;
#else
    (void)port, (void)device;
    return false;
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
