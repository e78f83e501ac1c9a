// The streaming record source: the records of the input as the main window takes them when it
// opens the file (a job file) or imports it (a foreign file), read in batches in the order of
// the point book, so a file of any size is read in constant memory. The window's import and the
// command-line conversion both read through it. Turning a record into its point line is a
// separate, stateless step, so batches can be converted on several threads.
#pragma once

#include "common/error.h"
#include "common/line_file.h"
#include "exchange/byte_input.h"
#include "exchange/gis_layer_reader.h"
#include "exchange/headed_csv_reader.h"
#include "exchange/import_formats.h"
#include "exchange/survey_values.h"
#include "exchange/text_encoding.h"
#include "pointbook/read_notices.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace exchange {

// A row of the import table and what the user chose beyond it.
struct InputFormat {
    const ImportFormat* format = nullptr;
    // How the file's text is encoded; UTF-8 text is re-encoded to GB2312 line by line.
    TextEncoding encoding = TextEncoding::teGb2312;
    // For headed comma text: the columns as the user gave them, instead of the header's names.
    std::optional<CsvColumns> columns;
    // For drawings and GIS files: the job's grid and the drawing's label offset.
    GisReadOptions gis;
};
// The row read with its own encoding.
InputFormat InputFormatOf(const ImportFormat& format);

// The point book takes this many records; --no-limit lifts it.
inline constexpr std::size_t kPointBookLimit = kImportLimit;
inline constexpr std::size_t kNoRecordLimit = static_cast<std::size_t>(-1);

// The most bytes one record of headed text may take over several lines.
inline constexpr std::size_t kMostRecordBytes = 1 << 20;

// The message of the import for an SCS2002 file whose shape does not match.
inline constexpr const char* kScsMismatch = "数据格式不符，无法导入！";

// Records as read: each takes LinesPerRecord consecutive lines. The strings are reused from
// batch to batch.
struct RecordBatch {
    std::vector<std::string> lines;
    std::size_t records = 0;
    std::size_t first_line = 1; // the file's line number of the first record's first line
    // Each record's first line, when a record may take more lines than the format's (a quoted
    // field of headed text that spans lines) or the records are point lines made of lines or
    // features that need not follow each other (other instruments' files, drawings and GIS
    // files: then each one's line or feature number); empty otherwise.
    std::vector<std::size_t> record_lines;
    // A batch of ReadLineBlock: its lines as they stand in the input, one record each, cut by
    // SplitText on the thread that converts them (until then `records` is all that is known).
    bool in_text = false;
    std::string text;
    std::vector<std::string_view> text_lines;

    void SplitText();
    std::string_view Line(std::size_t index) const {
        return in_text ? text_lines[index] : std::string_view(lines[index]);
    }
    std::size_t LineOf(std::size_t record, std::size_t lines_per_record) const {
        if (!record_lines.empty())
            return record_lines[record];
        return first_line + record * lines_per_record;
    }
};

// The point line of one record, with what reading it changed; or an error naming the line.
struct RecordRead {
    std::string point_line;
    pointbook::LineNotes notes;
    std::string error; // UTF-8
};

class RecordSource {
public:
    // A pass takes at most `limit` records (kPointBookLimit: as many as the point book keeps).
    RecordSource(const InputFormat& format, ByteInput& input, std::size_t limit)
        : format_(format), input_(input), limit_(limit) {}

    // Whether the records are read in more than one pass (the input must then be rewindable).
    static bool ReadsTwice(const InputFormat& format) { return IsFramedByCount(format); }
    // Whether a count line and an end mark frame the file (SCS2002).
    static bool IsFramedByCount(const InputFormat& format) {
        return format.format->framed_by_count;
    }

    // Starts a pass over the records from the input's start. The first pass over a file framed
    // by a count first checks the whole file's shape; a mismatch answers an error whose
    // operation is kScsMismatch. A pass ends after the limit's records (lines, for one-line
    // records; points, for other instruments' files); the rest are only counted.
    common::Status BeginPass();
    // The next records of the pass, at most `most` of them; false when none is left.
    bool ReadBatch(RecordBatch& batch, std::size_t most);
    // The same for a reader that has to do no more than find where each batch ends: a format
    // of one line a record gets a block of whole lines (about common::kLineBlockBytes), which
    // the batch's SplitText cuts; any other format gets up to kRecordsPerBlock records.
    static constexpr std::size_t kRecordsPerBlock = 1024;
    bool ReadLineBlock(RecordBatch& batch);
    // The read error that ended the pass early, if any.
    common::Status PassError() const;
    // Whether the last pass stopped at the point book's limit with records left over.
    bool StoppedAtLimit() const { return stopped_at_limit_; }
    // Whether BeginPass failed because the file's shape does not match its framing.
    bool ShapeMismatched() const { return shape_mismatched_; }
    // How many records the last pass left out at the limit, and the line the first began.
    std::size_t LeftPastLimit() const { return left_past_limit_; }
    // What the last pass's instrument, GIS or drawing reader changed or passed over.
    const ReadNotes& InstrumentNotes() const { return instrument_notes_; }
    std::size_t FirstLinePastLimit() const { return first_line_past_limit_; }

    // The point line the import makes of record `record` of `batch`. Safe on several threads.
    RecordRead PointLineOf(const RecordBatch& batch, std::size_t record) const;
    // The same into `read`, whose memory a loop over the records reuses.
    void ReadPointLine(const RecordBatch& batch, std::size_t record, RecordRead& read) const;
    // Whether every record of `batch` is its point line as it stands, as ReadPointLine gives it
    // (a job file's lines read in a block as GB2312), with nothing told and nothing refused.
    bool TakesLinesAsTheyStand(const RecordBatch& batch) const;
    // The row the point table writes back of that point line (pointbook::AppendRecordRowLine),
    // its pointbook::kPointLineWidth bytes written at `row`, a line of a block read into its row
    // in one pass: false, writing nothing, when it is no record row or `read.error` tells why it
    // could not be read. `read.notes` tells what reading it changed.
    bool ReadRecordRow(const RecordBatch& batch, std::size_t record, RecordRead& read,
                       char* row) const;

    std::size_t LinesPerRecord() const;
    const InputFormat& Format() const { return format_; }
    // Whether the input is another instrument's file, read by its stateful reader, or a CAD or
    // GIS file read feature by feature: the batches then hold point lines, not the file's lines.
    bool ReadsSurvey() const;
    bool ReadsFeatures() const;
    const std::filesystem::path& Name() const { return input_.Name(); }

private:
    bool Framed() const { return IsFramedByCount(format_); }
    bool ReadsLineBlocks() const;
    common::Status OpenFeatures();
    bool ReadFeatureBatch(RecordBatch& batch, std::size_t most);
    common::Status CheckScsShape();
    common::Status ReadCsvHeader();
    bool NextLine(std::string& line);
    void CountPastLimit();
    void JoinQuotedLines(std::string& line);
    bool ReadInstrumentBatch(RecordBatch& batch, std::size_t most);
    bool TakeAsContent(std::string& line, std::size_t number);
    std::optional<std::string> ReadInstrumentLine(std::string& line, std::size_t number);
    common::Status NothingReadError() const;

    const InputFormat& format_;
    ByteInput& input_;
    std::size_t limit_;
    std::optional<common::LineStream> lines_;
    std::size_t left_ = 0;   // records the pass may still take
    bool truncated_ = false; // the file ended inside a record it announced
    bool stopped_at_limit_ = false;
    bool scs_checked_ = false;
    bool shape_mismatched_ = false;
    std::size_t scs_records_ = 0;
    std::size_t next_line_ = 1; // the file's line number of the next line read
    std::size_t left_past_limit_ = 0;
    // An instrument file is turned into point lines as it is read, in order: its reader
    // carries the units and the station from record to record.
    SurveyRecordReader instrument_reader_;
    // A GIS file or drawing is read through OGR from its path, feature by feature.
    std::unique_ptr<GisPointReader> gis_reader_;
    ReadNotes instrument_notes_;
    common::Status encoding_error_; // a line of an instrument's file GB2312 cannot hold
    // What shows that an instrument's file is no text of its format at all.
    std::size_t instrument_points_ = 0; // points the pass gave, those past the limit too
    bool instrument_ended_ = false;     // the pass read to the end of the file
    std::string first_bytes_;           // the start of the file's first line
    std::size_t first_nul_line_ = 0;    // the first line holding a NUL byte, 0 for none
    std::size_t first_line_past_limit_ = 0;
    CsvColumns csv_columns_;
    std::optional<std::string> pending_; // a line read ahead that is a record
};

} // namespace exchange
