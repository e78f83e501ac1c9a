// The file loop over the record source.
#include "exchange/import_file.h"

#include "exchange/byte_input.h"
#include "exchange/record_source.h"

namespace exchange {

ImportResult ReadImportFile(const std::filesystem::path& file, const ImportFormat& format,
                            std::size_t limit) {
    return ReadImportFile(file, InputFormatOf(format), limit);
}

ImportResult ReadImportFile(const std::filesystem::path& file, const InputFormat& input_format,
                            std::size_t limit) {
    ImportResult result;
    ByteInput input;
    RecordSource source(input_format, input, limit);
    if (source.ReadsFeatures())
        result.numbering = NoteNumbering::nnFeatures;
    common::Status error =
        input.OpenFile(file, RecordSource::ReadsTwice(input_format) ? InputPasses::ipSeveral
                                                                    : InputPasses::ipOnce);
    if (!error)
        error = source.BeginPass();
    if (!error) {
        RecordBatch batch;
        while (source.ReadBatch(batch, kImportLimit)) {
            for (std::size_t record = 0; record < batch.records; ++record) {
                RecordRead read = source.PointLineOf(batch, record);
                result.notes.AddLine(read.notes, batch.LineOf(record, source.LinesPerRecord()));
                result.point_lines.push_back(std::move(read.point_line));
            }
        }
        error = source.PassError();
        result.notes.Merge(source.InstrumentNotes());
        result.notes.Add(pointbook::NoticeKind::nkPastLimit, source.FirstLinePastLimit(),
                         source.LeftPastLimit());
    }
    if (source.ShapeMismatched()) {
        result.outcome = ImportResult::Outcome::ocFormatMismatch;
    } else if (error) {
        result.outcome = ImportResult::Outcome::ocReadFailed;
        result.error = std::move(error);
        result.point_lines.clear();
    }
    return result;
}

} // namespace exchange
