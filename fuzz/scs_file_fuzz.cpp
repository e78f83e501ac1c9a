// The SCS2002 reader on arbitrary files, read through the record source as the import reads
// them. The first byte chooses how the rest is used: as a whole file, whose shape decides
// acceptance; or as record lines, cut to whole records and framed with their count line and
// the end line "E", so every input reaches the record reader.
// Accepted files give one point line per record (at most 15999), each with the trimmed name,
// the code as it stands and coordinates of at most 11 characters within the range.
#include "common/line_file.h"
#include "common/number.h"
#include "common/text.h"
#include "exchange/import_file.h"
#include "point_line_check.h"
#include "scratch_folder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using exchange::kScsLinesPerRecord;

// The lines as an SCS2002 file, read through the record source as the import reads it.
exchange::ImportResult ReadScsThroughSource(const std::vector<std::string>& lines) {
    const std::filesystem::path file = fuzz_check::EmptyScratchFolder("scs") / "points.dat";
    fuzz_check::WriteScratchFile(file, common::JoinLines(lines));
    return exchange::ReadImportFile(file,
                                    *exchange::FindEntry(exchange::kImportFormats, "scs2002"));
}

void CheckCoordinate(std::string_view text) {
    const std::string written = exchange::FormatScsCoordinate(text);
    fuzz_check::Require(written.size() <= pointbook::kCoordinateLimit,
                        "an SCS coordinate is written in at most 11 characters");
    const double value = common::ParseNumber(text);
    const double read_back = common::ParseNumber(written);
    fuzz_check::Require(read_back >= -1000000 && read_back <= 10000000,
                        "an SCS coordinate lies within -1000000..10000000");
    if (value >= -1000000 && value <= 10000000)
        fuzz_check::Require(std::fabs(read_back - value) <= 0.005,
                            "an SCS coordinate in range keeps its value to the decimals written");
    else
        fuzz_check::Require(written == "0.000", "an SCS coordinate out of range becomes 0");
}

void CheckRecord(const std::string* group, const std::string& point_line) {
    fuzz_check::RequirePointLine(point_line);
    const std::string_view name =
        common::CutCharacters(common::Trim(group[0]), pointbook::kNameLimit);
    fuzz_check::Require(pointbook::GetPointName(point_line) == common::Trim(name),
                        "an SCS record keeps its trimmed name");
    for (std::size_t coordinate = 2; coordinate < kScsLinesPerRecord; ++coordinate)
        CheckCoordinate(group[coordinate]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool framed = data[0] & 1;
    std::vector<std::string> lines =
        common::SplitLines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (framed) {
        lines.resize(lines.size() / kScsLinesPerRecord * kScsLinesPerRecord);
        if (lines.empty())
            return 0;
        lines.insert(lines.begin(), std::to_string(lines.size() / kScsLinesPerRecord));
        lines.push_back("E");
    }

    // A file of a longer line is no text file of ours: the source refuses it before its shape.
    for (const std::string& line : lines)
        if (line.size() > common::kMaxLineLength)
            return 0;
    const exchange::ImportResult imported = ReadScsThroughSource(lines);
    const bool accepted = imported.outcome == exchange::ImportResult::Outcome::ocImported;
    const std::vector<std::string>& point_lines = imported.point_lines;
    const bool shaped =
        !lines.empty() && exchange::IsScsFileShape(lines.front(), lines.back(), lines.size());
    fuzz_check::Require(accepted == shaped, "an SCS file is accepted exactly by its shape");
    fuzz_check::Require(!framed || accepted, "a framed SCS file is accepted");
    if (!accepted) {
        fuzz_check::Require(point_lines.empty(), "a refused SCS file gives no lines");
        return 0;
    }
    const std::size_t records = (lines.size() - 2) / kScsLinesPerRecord;
    fuzz_check::Require(point_lines.size() == std::min(records, exchange::kImportLimit),
                        "an accepted SCS file gives one point line per record");
    for (std::size_t record = 0; record < point_lines.size(); ++record)
        CheckRecord(&lines[1 + record * kScsLinesPerRecord], point_lines[record]);
    return 0;
}
