// The user-defined export format: which point field goes into each of five output fields, its
// name and file extension, whether lines begin with a sequence number; kept as the section
// [UserDefFormat1] of the settings file "Commpara", and the writer of one line of it.
#pragma once

#include "common/error.h"
#include "pointbook/delimited_layout.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace exchange {

// Field codes are list positions in the format dialog: 0 name, 1 N, 2 E, 3 Z, 4 code.
struct UserFieldCode {
    const char* item; // the dialog's list item (UTF-8)
    pointbook::FieldRole role;
};
inline constexpr std::array<UserFieldCode, pointbook::kFieldCount> kUserFieldCodes = {{
    {"点号", pointbook::FieldRole::frName},
    {"N", pointbook::FieldRole::frN},
    {"E", pointbook::FieldRole::frE},
    {"Z", pointbook::FieldRole::frZ},
    {"特征码", pointbook::FieldRole::frCode},
}};

// Owned by value by whoever uses it for one run. FormatName and FileExt are the settings
// file's bytes (GB2312), like all content; the window decodes them for display.
struct UserFormat {
    std::string FormatName;
    std::string FileExt; // without the dot, at most 3 bytes; "" for none
    std::array<int, pointbook::kFieldCount> FieldOrder{0, 1, 2, 3,
                                                       4}; // field code of output fields 1-5
    int AddSerialNo = 0; // 1: each line begins with its sequence number and ","
};

// The definition the export uses when none is stored: "自定义数据格式", "dat", 0 1 2 3 4, 0.
UserFormat DefaultUserFormat();

// Unlike the port settings' section, this one's header is matched exactly (case counts) and its
// keys by their place after it, as the files the format dialog has always written are read.
inline constexpr const char* kUserFormatSectionName = "UserDefFormat1";
inline constexpr const char* kUserFormatSection = "[UserDefFormat1]";

// Fills `format` from the settings file; true only when the whole definition was found and is
// valid. On false `format` may hold the fields read before the fault; callers do not use it.
// The section header must be followed directly by the DefName=, DefFileExt= and DefOrderWord=
// lines in this order. Each value is its trimmed line without the key's length of leading
// bytes, wherever the key stands in the line.
bool LoadUserFormat(UserFormat& format, const std::filesystem::path& current_directory,
                    const std::filesystem::path& program_directory);

// The same reading rules applied to one named settings file.
bool LoadUserFormatFile(UserFormat& format, const std::filesystem::path& file);

// Where SaveUserFormat writes: the current directory (beside a program whose directory can be
// written), or, with the user's configuration folder as `program_directory`, the file the
// lookup found, else the one in that folder, so what is saved is what the next lookup finds.
enum class UserFormatTarget { utCurrentDirectory, utWhereFound };

// Rewrites the settings file in the current directory through the atomic writer: every blank
// line and every line of an earlier definition removed, the other lines (other sections) kept
// in order, the definition appended as its last five lines (an empty line first). A settings
// file found only in the program's directory is read but stays as it was.
common::Status SaveUserFormat(const UserFormat& format,
                              const std::filesystem::path& current_directory,
                              const std::filesystem::path& program_directory,
                              UserFormatTarget target = UserFormatTarget::utCurrentDirectory);

// One line of the format without line end: the fields of FieldOrder 1-4 joined by ",", then
// "," and field 5 unless it is empty; with AddSerialNo 1, `sequence_number` and "," in front.
std::string MakeUserLine(long sequence_number, std::string_view point_line,
                         const UserFormat& format);

} // namespace exchange
