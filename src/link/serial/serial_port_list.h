// The serial ports the system reports, under the names the driver accepts: the platform's n-th
// serial device as "COMn", any other device by its own name.
#pragma once

#include <string>
#include <vector>

namespace instrument_link {

struct ListedPort {
    std::string name;     // what to pass as the port name, e.g. "COM1" or "ttyUSB0"
    std::string location; // the system's path, e.g. "/dev/ttyUSB0"
    std::string description;
    std::string manufacturer;
    std::string serial_number;
};

// In the system's order (UTF-8 texts).
std::vector<ListedPort> ListSerialPorts();

} // namespace instrument_link
