// Port settings applied to a serial port.
#include "link/serial/port_configuration.h"

#include "link/serial/serial_device_name.h"

namespace instrument_link {

std::chrono::milliseconds WriteTimeout(std::size_t count) {
    return std::chrono::milliseconds(1000 + 100 * static_cast<long long>(count));
}

common::Status OpenConfiguredPort(SerialPort& port, const PortSettings& settings,
                                  std::vector<std::string>& notes) {
    const std::string device = SerialDeviceName(settings.Port);
    if (!port.Open(device)) {
        common::Error error{port.Error() == QSerialPort::PermissionError ? kPortAccessDenied
                                                                         : "无法打开串口",
                            device, port.ErrorString()};
        port.ClearError();
        return error;
    }
    port.Configure(settings, notes);
    return std::nullopt;
}

} // namespace instrument_link
