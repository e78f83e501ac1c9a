// The user-defined format's section of the settings file, read from arbitrary files: a
// definition is taken only whole and valid (a name, an extension of at most 3 bytes, five
// field codes 0-4 and a serial flag 0 or 1); saving it keeps every line of the other sections
// in order, and reading the saved file gives the same definition back, except that an
// extension cut to 3 bytes before a blank or control byte ("a  b", "c\0\0x") loses those bytes
// at its end, as the key's line is trimmed when it is read.
#include "common/line_file.h"
#include "common/settings_file.h"
#include "common/text.h"
#include "exchange/user_format.h"
#include "fuzz_check.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using exchange::UserFormat;

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

bool SameFormat(const UserFormat& read, const UserFormat& saved) {
    return read.FormatName == saved.FormatName &&
           read.FileExt == WithoutTrailingBlanks(saved.FileExt) &&
           read.FieldOrder == saved.FieldOrder && read.AddSerialNo == saved.AddSerialNo;
}

void CheckValid(const UserFormat& format) {
    fuzz_check::Require(!common::Trim(format.FormatName).empty(), "a loaded format has a name");
    fuzz_check::Require(format.FileExt.size() <= 3, "a loaded extension has at most 3 bytes");
    for (int code : format.FieldOrder)
        fuzz_check::Require(code >= 0 && code <= 4, "a loaded field code is 0-4");
    fuzz_check::Require(format.AddSerialNo == 0 || format.AddSerialNo == 1,
                        "a loaded serial flag is 0 or 1");
}

// The lines of another section or of none, which a save must keep.
bool BelongsToOthers(std::string_view line) {
    const std::string_view trimmed = common::Trim(line);
    for (std::string_view key : {"DefName=", "DefFileExt=", "DefOrderWord="})
        if (line.find(key) != std::string_view::npos)
            return false;
    return !trimmed.empty() && trimmed != exchange::kUserFormatSection;
}

void CheckOtherLinesKept(const std::vector<std::string>& before,
                         const std::vector<std::string>& after) {
    std::size_t next = 0;
    for (const std::string& line : before) {
        if (!BelongsToOthers(line))
            continue;
        while (next < after.size() && after[next] != line)
            ++next;
        fuzz_check::Require(next < after.size(), "a save keeps the other sections' lines in order");
        ++next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path current = fuzz_check::EmptyScratchFolder("current");
    const std::filesystem::path program = fuzz_check::EmptyScratchFolder("program");
    const std::filesystem::path file = current / common::kSettingsFileName;
    fuzz_check::WriteScratchFile(file, bytes);

    UserFormat format = exchange::DefaultUserFormat();
    if (!exchange::LoadUserFormat(format, current, program))
        format = exchange::DefaultUserFormat();
    else
        CheckValid(format);

    const std::vector<std::string> before = common::SplitLines(bytes);
    fuzz_check::Require(!exchange::SaveUserFormat(format, current, program),
                        "a settings file in a writable folder is saved");
    const std::vector<std::string> after = common::SplitLines(fuzz_check::ReadScratchFile(file));
    CheckOtherLinesKept(before, after);

    UserFormat again;
    fuzz_check::Require(exchange::LoadUserFormat(again, current, program),
                        "a saved format is read back");
    fuzz_check::Require(SameFormat(again, format), "a saved format reads back the same");
    return 0;
}
