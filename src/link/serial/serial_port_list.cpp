// The port list through QSerialPortInfo.
#include "link/serial/serial_port_list.h"

#include "link/serial/serial_device_name.h"

#include <QSerialPortInfo>

namespace instrument_link {

std::vector<ListedPort> ListSerialPorts() {
    std::vector<ListedPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        ports.push_back({ListedPortName(info.portName().toStdString()),
                         info.systemLocation().toStdString(), info.description().toStdString(),
                         info.manufacturer().toStdString(), info.serialNumber().toStdString()});
    }
    return ports;
}

} // namespace instrument_link
