// Port names to device names and back.
#include "link/serial/serial_device_name.h"

#include <charconv>

namespace instrument_link {
namespace {

std::optional<int> PositiveNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 6)
        return std::nullopt;
    int number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1)
        return std::nullopt;
    return number;
}

bool IsComPrefix(std::string_view text) {
    return text.size() >= 3 && (text[0] == 'C' || text[0] == 'c') &&
           (text[1] == 'O' || text[1] == 'o') && (text[2] == 'M' || text[2] == 'm');
}

} // namespace

std::optional<int> ComPortNumber(std::string_view port) {
    if (!IsComPrefix(port) || port.size() == 3 || port[3] == '0')
        return std::nullopt;
    return PositiveNumber(port.substr(3));
}

std::string SerialDeviceName(std::string_view port) {
#if defined(__linux__)
    if (std::optional<int> number = ComPortNumber(port))
        return "/dev/ttyS" + std::to_string(*number - 1);
#elif defined(_WIN32)
    if (std::optional<int> number = ComPortNumber(port))
        return "COM" + std::to_string(*number);
#endif
    return std::string(port);
}

std::string ListedPortName(std::string_view device) {
#if defined(__linux__)
    std::string_view name = device;
    if (name.substr(0, 5) == "/dev/")
        name.remove_prefix(5);
    if (name.substr(0, 4) == "ttyS" && name.size() > 4 && (name[4] != '0' || name.size() == 5)) {
        int index = -1;
        auto [end, error] = std::from_chars(name.data() + 4, name.data() + name.size(), index);
        if (error == std::errc() && end == name.data() + name.size() && index >= 0)
            return "COM" + std::to_string(index + 1);
    }
#endif
    return std::string(device);
}

} // namespace instrument_link
