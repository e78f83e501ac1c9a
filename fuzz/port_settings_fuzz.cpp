// The [ComPort1] section of the settings file, read from arbitrary files: every setting read is
// one the port takes (a usable port name, a known rate, framing and flow, a positive custom
// rate); storing it leaves every line outside the section byte for byte and every line of the
// section that is not one of the stored keys in order; reading the stored file gives the same
// settings back.
#include "common/text.h"
#include "fuzz_check.h"
#include "link/settings_file.h"
#include "scratch_folder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace instrument_link;

struct RawLine {
    std::string_view text;
    std::string_view end;
};

std::vector<RawLine> SplitKeepingEnds(std::string_view bytes) {
    std::vector<RawLine> lines;
    while (!bytes.empty()) {
        const std::size_t stop = bytes.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines.push_back({bytes, {}});
            break;
        }
        const std::size_t end = bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({bytes.substr(0, stop), bytes.substr(stop, end)});
        bytes.remove_prefix(stop + end);
    }
    return lines;
}

std::optional<std::string> SectionName(std::string_view line) {
    line = common::Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.find(']') == std::string_view::npos)
        return std::nullopt;
    return common::UpperAscii(common::Trim(line.substr(1, line.find(']') - 1)));
}

bool IsStoredKeyLine(std::string_view line) {
    line = common::Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[' ||
        line.find('=') == std::string_view::npos)
        return false;
    const std::string key = common::UpperAscii(common::Trim(line.substr(0, line.find('='))));
    for (const char* stored :
         {"PORT", "BAUDRATE", "CUSTOMBAUDRATE", "STOPBITS", "DATABITS", "PARITY", "FLOWCONTROL"})
        if (key == stored)
            return true;
    return false;
}

// The file's lines in three parts: before the first [ComPort1] header, the section's own
// lines, and from the next header on.
struct Parts {
    std::vector<RawLine> before, section, after;
    bool found = false;
};

Parts SplitAtPortSection(const std::vector<RawLine>& lines) {
    Parts parts;
    std::size_t index = 0;
    for (; index < lines.size(); ++index) {
        if (SectionName(lines[index].text) == "COMPORT1")
            break;
        parts.before.push_back(lines[index]);
    }
    parts.found = index < lines.size();
    for (++index; index < lines.size() && !SectionName(lines[index].text); ++index)
        parts.section.push_back(lines[index]);
    for (; index < lines.size(); ++index)
        parts.after.push_back(lines[index]);
    return parts;
}

// Equal line by line; the very last line of the old file may have gained CR LF.
void RequireSameLines(const std::vector<RawLine>& old_lines, const std::vector<RawLine>& new_lines,
                      bool last_of_file) {
    fuzz_check::Require(old_lines.size() == new_lines.size(),
                        "storing keeps the lines outside the section");
    for (std::size_t i = 0; i < old_lines.size(); ++i) {
        const bool may_gain_end = last_of_file && i + 1 == old_lines.size() &&
                                  old_lines[i].end.empty() && new_lines[i].end == "\r\n";
        fuzz_check::Require(old_lines[i].text == new_lines[i].text &&
                                (old_lines[i].end == new_lines[i].end || may_gain_end),
                            "storing keeps the lines outside the section byte for byte");
    }
}

void CheckOtherLinesKept(std::string_view old_bytes, std::string_view new_bytes) {
    const std::vector<RawLine> old_lines = SplitKeepingEnds(old_bytes);
    const std::vector<RawLine> new_lines = SplitKeepingEnds(new_bytes);
    const Parts old_parts = SplitAtPortSection(old_lines);
    const Parts new_parts = SplitAtPortSection(new_lines);
    fuzz_check::Require(new_parts.found, "storing leaves a [ComPort1] section");
    if (!old_parts.found) {
        RequireSameLines(old_parts.before, new_parts.before, true);
        return;
    }
    RequireSameLines(old_parts.before, new_parts.before, false);
    RequireSameLines(old_parts.after, new_parts.after, true);
    std::size_t next = 0;
    for (const RawLine& line : old_parts.section) {
        if (IsStoredKeyLine(line.text))
            continue;
        while (next < new_parts.section.size() && new_parts.section[next].text != line.text)
            ++next;
        fuzz_check::Require(next < new_parts.section.size(),
                            "storing keeps the section's other lines in order");
        ++next;
    }
}

void CheckUsable(const PortSettings& settings) {
    fuzz_check::Require(UsablePortName(settings.Port) == settings.Port,
                        "a port read is a usable port name");
    fuzz_check::Require(static_cast<int>(settings.Baud) >= 0 &&
                            static_cast<int>(settings.Baud) <=
                                static_cast<int>(BaudRate::br256000) &&
                            BitsPerSecond(settings) > 0,
                        "a rate read is a known rate with a positive speed");
    fuzz_check::Require(ParseStopBits(StopBitsWord(settings.Stop)) == settings.Stop &&
                            ParseDataBits(DataBitsWord(settings.Data)) == settings.Data &&
                            ParseParity(ParityWord(settings.ParityBits)) == settings.ParityBits,
                        "framing read is known framing");
}

bool SameSettings(const PortSettings& a, const PortSettings& b) {
    return a.Port == b.Port && a.Baud == b.Baud &&
           (a.Baud != BaudRate::brCustom || a.CustomBaudRate == b.CustomBaudRate) &&
           a.Stop == b.Stop && a.Data == b.Data && a.ParityBits == b.ParityBits &&
           a.Flow.ControlRTS == b.Flow.ControlRTS && a.Flow.OutCTSFlow == b.Flow.OutCTSFlow &&
           a.Flow.XonXoffOut == b.Flow.XonXoffOut && a.Flow.XonXoffIn == b.Flow.XonXoffIn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = fuzz_check::EmptyScratchFolder("program");
    const std::filesystem::path file = PortSettingsPath(folder);
    fuzz_check::WriteScratchFile(file, bytes);

    PortSettings settings;
    fuzz_check::Require(LoadPortSettings(folder, folder, settings), "a settings file is found");
    CheckUsable(settings);

    fuzz_check::Require(!StoreSettings(file, settings),
                        "a settings file in a writable folder is stored");
    const std::string stored = fuzz_check::ReadScratchFile(file);
    CheckOtherLinesKept(bytes, stored);

    PortSettings again;
    again.Baud = BaudRate::br110; // so that a BaudRate key missing after the store shows
    LoadSettings(file, again);
    fuzz_check::Require(SameSettings(again, settings), "stored settings read back the same");
    return 0;
}
