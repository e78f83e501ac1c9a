// The headed comma text reader on arbitrary files. The first byte chooses the encoding and
// whether the columns come from the header line or are given; every other line is a record.
// A record gives a valid point line or an error, never both; the point line's texts go out
// through the headed writer and come back the same.
#include "common/line_file.h"
#include "exchange/gis_writers.h"
#include "exchange/headed_csv_reader.h"
#include "point_line_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto encoding =
        data[0] & 1 ? exchange::TextEncoding::teUtf8 : exchange::TextEncoding::teGb2312;
    const bool given = data[0] & 2;
    const std::vector<std::string> lines =
        common::SplitLines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (lines.empty())
        return 0;
    const auto columns =
        given ? exchange::ParseCsvColumns(lines[0]) : exchange::ReadCsvHeader(lines[0], encoding);
    fuzz_check::Require(columns.columns.has_value() == columns.error.empty(),
                        "columns are found or refused with a reason");
    if (!columns.columns)
        return 0;
    exchange::EncodingEvidence evidence;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        evidence.AddLine(lines[i], i == 1);
        exchange::IsCsvRecordLine(lines[i], *columns.columns);
        const auto record =
            exchange::ReadHeadedCsvRecord(lines[i], *columns.columns, encoding, i + 1);
        if (!record.error.empty()) {
            fuzz_check::Require(record.point_line.empty(), "a refused record gives no line");
            continue;
        }
        fuzz_check::RequirePointLine(record.point_line);
        std::string written, refusal;
        if (!exchange::AppendHeadedCsvRecord(written, record.point_line, encoding, refusal))
            continue;
        written.resize(written.size() - 2);
        const auto all = *exchange::ParseCsvColumns("name,code,N,E,Z").columns;
        const auto again = exchange::ReadHeadedCsvRecord(written, all, encoding, 2);
        // Trimmed fields of an in-GB2312 point line come back whole.
        if (again.error.empty())
            fuzz_check::Require(again.point_line == record.point_line,
                                "a record written as headed text reads back the same");
        exchange::DxfDrawingSummary summary;
        std::string error, dxf;
        if (summary.Add(record.point_line, error))
            exchange::AppendDxfR12Point(dxf, record.point_line,
                                        exchange::DxfDrawingStyle(exchange::DxfDrawingOptions{}),
                                        error);
    }
    evidence.LooksLikeUtf8();
    return 0;
}
