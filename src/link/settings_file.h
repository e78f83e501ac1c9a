// The port settings in the settings file "Commpara": the section [ComPort1], read with the
// fallbacks of each key and written key by key into the file as it stands, every other section
// and line kept byte for byte.
#pragma once

#include "common/error.h"
#include "link/port_settings.h"

#include <filesystem>

namespace instrument_link {

inline constexpr const char* kPortSection = "ComPort1";

// The settings file the port settings are kept in: "Commpara" in the program's directory.
std::filesystem::path PortSettingsPath(const std::filesystem::path& program_directory);

// Reads the section [ComPort1] of `file` into `settings`. Sections and keys are matched ignoring
// case; a key that is missing leaves its setting as it is; a value that is not recognised falls
// back (Port "COM1", BaudRate 9600, StopBits 1, DataBits 8, Parity None, FlowControl Custom,
// which leaves the flow settings). CustomBaudRate is read only with BaudRate=Custom (missing or
// not a positive integer: 9600). A missing or unreadable file changes nothing; never fails.
void LoadSettings(const std::filesystem::path& file, PortSettings& settings);

// What the settings dialog does when it opens: when "Commpara" is found in the current or the
// program's directory, loads the one in the program's directory. Answers whether it loaded.
bool LoadPortSettings(const std::filesystem::path& current_directory,
                      const std::filesystem::path& program_directory, PortSettings& settings);

// Writes Port, BaudRate, CustomBaudRate (only with brCustom), StopBits, DataBits, Parity and
// FlowControl into [ComPort1] of `file` through the atomic writer. Each key is written
// "Key=Value" over the line of the same key (its line end kept); a missing key goes after the
// section's last key, a missing section at the end of the file; new lines end with CR LF. A
// file that exists but cannot be read, or cannot be written, is left as it was and the error
// returned.
common::Status StoreSettings(const std::filesystem::path& file, const PortSettings& settings);

} // namespace instrument_link
