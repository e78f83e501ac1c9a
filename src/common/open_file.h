// Opening files by std::filesystem::path on every platform: on Windows through the wide-character
// calls, so names with Chinese characters open whatever the system's code page, and with an
// exclusive create that Windows' C library lacks as an fopen mode.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// std::fopen of `file` with `mode` ("rb", "r+b", "wb"...); errno says why on failure.
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);

// The path a UTF-8 name stands for: the command line's names are UTF-8 on every platform (on
// Windows by the program's manifest), where a path made of a narrow string would take them in
// the system's old code page.
std::filesystem::path PathFromUtf8(std::string_view name);
// The UTF-8 text of a path, as messages and the settings file show it.
std::string Utf8FromPath(const std::filesystem::path& path);

// A new file opened for binary writing; fails (errno EEXIST) when the name exists already.
std::FILE* CreateNewFile(const std::filesystem::path& file);

} // namespace common
