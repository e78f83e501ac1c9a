// Settings file texts for the user-defined format's window tests: the serial port section that
// shares the file, and the user-defined section as the program writes it.
#pragma once

#include <string>

namespace testing_support {

inline const std::string kPortLines = "[ComPort1]\r\nPort=COM2\r\nBaudRate=9600\r\n";

// "测量" as the settings file holds it.
inline const std::string kSurveyName = "\xB2\xE2\xC1\xBF";

// The five lines of the user-defined section, the empty line first.
inline std::string Section(const std::string& name, const std::string& extension,
                           const std::string& order) {
    return "\r\n[UserDefFormat1]\r\nDefName=" + name + "\r\nDefFileExt=" + extension +
           "\r\nDefOrderWord=" + order + "\r\n";
}

} // namespace testing_support
