// Reading the records of an opened or imported file in batches.
#include "exchange/record_source.h"

#include "common/messages.h"
#include "pointbook/point_table.h"

#include <cerrno>

namespace exchange {
namespace {

std::string NotGb2312Text(std::string_view line, std::size_t number) {
    const std::string shown = IsValidUtf8(line) ? std::string(line) : ContentToUtf8(line);
    return common::FormatText(common::Tr("line %zu: '%s' is no UTF-8 text that GB2312 can hold"),
                              number, shown.c_str());
}

// What a file that gave no point at all looks like, when it plainly is no text of an
// instrument's format; empty when nothing shows.
std::string DescribeUndecodable(std::string_view first_bytes, std::size_t first_nul_line) {
    if (first_bytes.starts_with("\xFF\xFE") || first_bytes.starts_with("\xFE\xFF"))
        return common::Tr("; the file is UTF-16 text (it opens with a UTF-16 byte-order mark), "
                          "which the instrument readers do not take: save it as UTF-8 or GB2312 "
                          "text");
    if (first_nul_line > 0)
        return common::FormatText(common::Tr("; line %zu holds a NUL byte, so this is a binary "
                                             "file or UTF-16 text, no text of this format"),
                                  first_nul_line);
    return {};
}

constexpr std::size_t kFirstBytesKept = 4;

} // namespace

InputFormat InputFormatOf(const ImportFormat& format) {
    return {&format, format.encoding, std::nullopt, {}};
}

std::size_t RecordSource::LinesPerRecord() const {
    return format_.format->lines_per_record;
}

bool RecordSource::ReadsSurvey() const {
    return format_.format->reader == RecordReader::rrSurvey;
}

bool RecordSource::ReadsFeatures() const {
    return format_.format->reader == RecordReader::rrGisLayer ||
           format_.format->reader == RecordReader::rrDrawing;
}

// OGR reads the file by its name (a Shapefile's other parts lie beside it), so standard input
// cannot be read this way.
common::Status RecordSource::OpenFeatures() {
    if (input_.Name() == "-")
        return common::Error{common::kCannotRead, input_.Name(),
                             std::string(format_.format->file.name) +
                                 " is read from a file, not from standard input"};
    gis_reader_ = std::make_unique<GisPointReader>();
    return gis_reader_->Open(input_.Name(), format_.format->ogr_drivers,
                             format_.format->reader == RecordReader::rrDrawing, format_.gis,
                             instrument_notes_);
}

common::Status RecordSource::BeginPass() {
    if (Framed())
        if (auto error = CheckScsShape())
            return error;
    if (auto error = input_.BeginPass())
        return error;
    lines_.emplace(input_.Stream());
    truncated_ = stopped_at_limit_ = false;
    next_line_ = 1;
    left_past_limit_ = first_line_past_limit_ = 0;
    encoding_error_ = {};
    if (ReadsSurvey()) {
        instrument_reader_ = format_.format->make_survey_reader();
        instrument_notes_ = {};
        instrument_points_ = 0;
        instrument_ended_ = false;
        first_bytes_.clear();
        first_nul_line_ = 0;
    }
    const std::size_t limit = limit_;
    left_ = limit;
    if (ReadsFeatures()) {
        instrument_notes_ = {};
        return OpenFeatures();
    }
    if (Framed()) {
        std::string count_line;
        lines_->Next(count_line);
        next_line_ = 2;
        left_ = std::min(scs_records_, limit);
        stopped_at_limit_ = scs_records_ > limit;
        if (stopped_at_limit_) {
            left_past_limit_ = scs_records_ - limit;
            first_line_past_limit_ = 2 + limit * LinesPerRecord();
        }
    }
    if (format_.format->reader == RecordReader::rrHeadedCsv)
        return ReadCsvHeader();
    return {};
}

// The header line names the columns, unless the user gave them; then a first line whose N
// and E are numbers is a record already.
common::Status RecordSource::ReadCsvHeader() {
    std::string header;
    if (!lines_->Next(header))
        return lines_->Failed() ? input_.ReadError(*lines_)
                                : common::Error{common::kCannotRead, input_.Name(),
                                                common::Tr("the file has no header line")};
    if (format_.columns) {
        csv_columns_ = *format_.columns;
        if (IsCsvRecordLine(header, csv_columns_)) {
            pending_ = std::move(header);
            return {};
        }
    } else {
        const CsvColumnsResult found = exchange::ReadCsvHeader(header, format_.encoding);
        if (!found.columns)
            return common::Error{common::kCannotRead, input_.Name(),
                                 common::FormatText(common::Tr("line %zu: %s"), std::size_t{1},
                                                    found.error.c_str())};
        csv_columns_ = *found.columns;
        instrument_notes_ = {};
        instrument_notes_.Add(pointbook::NoticeKind::nkUnusedColumn, 1, found.unused_count,
                              found.unused);
    }
    next_line_ = 2;
    return {};
}

// The whole file's shape decides before any record is taken, as the import reads the whole
// file first: one pass for the line count and the first and last lines.
common::Status RecordSource::CheckScsShape() {
    if (scs_checked_)
        return {};
    if (auto error = input_.BeginPass())
        return error;
    common::LineStream lines(input_.Stream());
    std::string first, last, line;
    std::size_t count = 0;
    while (lines.Next(line)) {
        if (count++ == 0)
            first = line;
        last.swap(line);
    }
    if (lines.Failed())
        return input_.ReadError(lines);
    if (!IsScsFileShape(first, last, count)) {
        shape_mismatched_ = true;
        return common::Error{kScsMismatch, {}, {}};
    }
    scs_checked_ = true;
    scs_records_ = (count - 2) / LinesPerRecord();
    return {};
}

bool RecordSource::NextLine(std::string& line) {
    if (pending_) {
        line = std::move(*pending_);
        pending_.reset();
        return true;
    }
    return lines_->Next(line);
}

void RecordBatch::SplitText() {
    if (!in_text)
        return;
    text_lines.clear();
    common::SplitLineText(text, text_lines);
}

// A record of one line that its row's reader takes as it stands: no header, no count, no
// state carried from line to line.
bool RecordSource::ReadsLineBlocks() const {
    const RecordReader reader = format_.format->reader;
    return LinesPerRecord() == 1 && !Framed() && !pending_ &&
           (reader == RecordReader::rrDelimited || reader == RecordReader::rrPointLine);
}

bool RecordSource::ReadLineBlock(RecordBatch& batch) {
    if (!ReadsLineBlocks())
        return ReadBatch(batch, kRecordsPerBlock);
    batch.in_text = true;
    batch.first_line = next_line_;
    batch.record_lines.clear();
    batch.records = left_ > 0 ? lines_->NextLines(batch.text, left_) : 0;
    next_line_ += batch.records;
    left_ -= batch.records;
    if (left_ == 0)
        CountPastLimit();
    return batch.records > 0;
}

bool RecordSource::ReadBatch(RecordBatch& batch, std::size_t most) {
    batch.in_text = false;
    if (ReadsSurvey())
        return ReadInstrumentBatch(batch, most);
    if (ReadsFeatures())
        return ReadFeatureBatch(batch, most);
    const std::size_t per_record = LinesPerRecord();
    const std::size_t records = std::min(most, left_);
    if (batch.lines.size() < records * per_record)
        batch.lines.resize(records * per_record);
    batch.records = 0;
    batch.first_line = next_line_;
    batch.record_lines.clear();
    const bool headed = format_.format->reader == RecordReader::rrHeadedCsv;
    for (std::size_t record = 0; record < records; ++record) {
        if (headed)
            batch.record_lines.push_back(next_line_);
        for (std::size_t i = 0; i < per_record; ++i) {
            std::string& line = batch.lines[record * per_record + i];
            if (!NextLine(line)) {
                // Only a file that changed since its shape was checked ends inside a record.
                truncated_ = i > 0 || Framed();
                left_ = 0;
                if (headed)
                    batch.record_lines.pop_back();
                return batch.records > 0;
            }
            ++next_line_;
            if (headed)
                JoinQuotedLines(line);
        }
        ++batch.records;
    }
    left_ -= batch.records;
    if (left_ == 0 && !Framed())
        CountPastLimit();
    return batch.records > 0;
}

// A quoted field of headed text may span lines (RFC 4180): its record takes the lines up to
// the closing quote, joined by LF, up to kMostRecordBytes; a quote still open then is the
// record's error.
void RecordSource::JoinQuotedLines(std::string& line) {
    std::string more;
    while (line.size() < kMostRecordBytes && EndsInsideQuotes(line) && NextLine(more)) {
        ++next_line_;
        line += '\n';
        line += more;
    }
}

// The lines after the limit are read only to be counted.
void RecordSource::CountPastLimit() {
    std::string more;
    if (left_past_limit_ == 0)
        first_line_past_limit_ = next_line_;
    const bool headed = format_.format->reader == RecordReader::rrHeadedCsv;
    while (NextLine(more)) {
        ++next_line_;
        if (headed)
            JoinQuotedLines(more);
        ++left_past_limit_;
    }
    stopped_at_limit_ = left_past_limit_ > 0;
}

// The readers of other instruments' files take GB2312 content: UTF-8 text is re-encoded first,
// and a line GB2312 cannot hold ends the pass with an error naming it.
bool RecordSource::TakeAsContent(std::string& line, std::size_t number) {
    if (format_.encoding != TextEncoding::teUtf8)
        return true;
    std::optional<std::string> content = Utf8ToContent(line);
    if (!content) {
        encoding_error_ =
            common::Error{common::kCannotRead, input_.Name(), NotGb2312Text(line, number)};
        return false;
    }
    line = std::move(*content);
    return true;
}

// One line of an instrument's file through its reader, with what shows its encoding.
std::optional<std::string> RecordSource::ReadInstrumentLine(std::string& line, std::size_t number) {
    if (number == 1)
        first_bytes_ = line.substr(0, kFirstBytesKept);
    if (first_nul_line_ == 0 && line.find('\0') != std::string::npos)
        first_nul_line_ = number;
    if (!TakeAsContent(line, number))
        return std::nullopt;
    std::optional<std::string> point = instrument_reader_(line, number, instrument_notes_);
    if (point)
        ++instrument_points_;
    return point;
}

// Records that give no point take no place in the batch; the batch holds point lines.
bool RecordSource::ReadInstrumentBatch(RecordBatch& batch, std::size_t most) {
    if (encoding_error_)
        return false;
    const std::size_t records = std::min(most, left_);
    if (batch.lines.size() < records)
        batch.lines.resize(records);
    batch.records = 0;
    batch.first_line = next_line_;
    batch.record_lines.clear();
    std::string line;
    while (batch.records < records && NextLine(line)) {
        const std::size_t number = next_line_++;
        std::optional<std::string> point = ReadInstrumentLine(line, number);
        if (encoding_error_)
            return false;
        if (point) {
            batch.lines[batch.records++] = std::move(*point);
            batch.record_lines.push_back(number);
        }
    }
    left_ -= batch.records;
    if (left_ > 0) {
        instrument_ended_ = batch.records < records;
        return batch.records > 0;
    }
    // Past the limit the points are only counted.
    while (NextLine(line)) {
        const std::size_t number = next_line_++;
        const bool point = ReadInstrumentLine(line, number).has_value();
        if (encoding_error_)
            return false;
        if (point && left_past_limit_++ == 0)
            first_line_past_limit_ = number;
    }
    instrument_ended_ = true;
    stopped_at_limit_ = left_past_limit_ > 0;
    return batch.records > 0;
}

// A file of which no line gave a point, and some could not be read at all, is no file of its
// format: an error, so nothing replaces an output, rather than an empty success.
common::Status RecordSource::NothingReadError() const {
    if (!ReadsSurvey() || !instrument_ended_ || instrument_points_ > 0)
        return {};
    using pointbook::NoticeKind;
    std::size_t unread = 0, first = 0;
    for (NoticeKind kind :
         {NoticeKind::nkUnknownRecord, NoticeKind::nkMalformed, NoticeKind::nkBadUnit}) {
        const ReadNotes::Entry& entry = instrument_notes_.Of(kind);
        if (entry.count > 0 && (first == 0 || entry.first_line < first))
            first = entry.first_line;
        unread += entry.count;
    }
    if (unread == 0)
        return {};
    return common::Error{
        common::kCannotRead, input_.Name(),
        common::FormatText(common::TrCount("no point could be read: %zu line of no record this "
                                           "format has or can read, first on line %zu",
                                           "no point could be read: %zu lines of no record this "
                                           "format has or can read, first on line %zu",
                                           unread),
                           unread, first) +
            DescribeUndecodable(first_bytes_, first_nul_line_)};
}

// As an instrument's batch: the batch holds point lines, numbered by their features.
bool RecordSource::ReadFeatureBatch(RecordBatch& batch, std::size_t most) {
    const std::size_t records = std::min(most, left_);
    if (batch.lines.size() < records)
        batch.lines.resize(records);
    batch.records = 0;
    batch.record_lines.clear();
    std::size_t feature = 0;
    while (batch.records < records &&
           gis_reader_->Next(batch.lines[batch.records], feature, instrument_notes_)) {
        if (batch.records++ == 0)
            batch.first_line = feature;
        batch.record_lines.push_back(feature);
    }
    left_ -= batch.records;
    if (left_ > 0)
        return batch.records > 0;
    std::string more;
    while (gis_reader_->Next(more, feature, instrument_notes_))
        if (left_past_limit_++ == 0)
            first_line_past_limit_ = feature;
    stopped_at_limit_ = left_past_limit_ > 0;
    return batch.records > 0;
}

common::Status RecordSource::PassError() const {
    if (gis_reader_ && gis_reader_->Error())
        return gis_reader_->Error();
    if (lines_ && lines_->Failed())
        return input_.ReadError(*lines_);
    if (truncated_)
        return input_.ReadError(EIO);
    if (encoding_error_)
        return encoding_error_;
    return NothingReadError();
}

bool RecordSource::TakesLinesAsTheyStand(const RecordBatch& batch) const {
    return batch.in_text && format_.encoding != TextEncoding::teUtf8 &&
           format_.format->reader == RecordReader::rrPointLine;
}

void RecordSource::ReadPointLine(const RecordBatch& batch, std::size_t record,
                                 RecordRead& read) const {
    if (!batch.in_text) {
        read = PointLineOf(batch, record);
        return;
    }
    read.point_line.clear();
    read.notes = {};
    read.error.clear();
    const std::string_view line = batch.Line(record);
    if (format_.encoding != TextEncoding::teUtf8) {
        AppendImportLine(read.point_line, *format_.format, line, &read.notes);
        return;
    }
    const auto content = Utf8ToContent(line);
    if (!content)
        read.error = NotGb2312Text(line, batch.LineOf(record, LinesPerRecord()));
    else
        AppendImportLine(read.point_line, *format_.format, *content, &read.notes);
}

bool RecordSource::ReadRecordRow(const RecordBatch& batch, std::size_t record, RecordRead& read,
                                 char* row) const {
    if (!batch.in_text) {
        read = PointLineOf(batch, record);
        return read.error.empty() &&
               pointbook::PutRecordRow(row, pointbook::ViewPointFields(read.point_line));
    }
    read.error.clear();
    const std::string_view line = batch.Line(record);
    if (format_.encoding != TextEncoding::teUtf8)
        return PutImportRow(row, *format_.format, line, &read.notes);
    const auto content = Utf8ToContent(line);
    if (!content) {
        read.notes = {};
        read.error = NotGb2312Text(line, batch.LineOf(record, LinesPerRecord()));
        return false;
    }
    return PutImportRow(row, *format_.format, *content, &read.notes);
}

RecordRead RecordSource::PointLineOf(const RecordBatch& batch, std::size_t record) const {
    RecordRead read;
    if (batch.in_text) {
        ReadPointLine(batch, record, read);
        return read;
    }
    const std::size_t per_record = LinesPerRecord();
    const std::size_t line_number = batch.LineOf(record, per_record);
    const std::string* group = &batch.lines[record * per_record];
    if (ReadsSurvey() || ReadsFeatures()) {
        read.point_line = batch.lines[record]; // read into a point line as the batch was read
        return read;
    }
    if (format_.format->reader == RecordReader::rrHeadedCsv) {
        CsvRecord csv = ReadHeadedCsvRecord(group[0], csv_columns_, format_.encoding, line_number);
        return {std::move(csv.point_line), csv.notes, std::move(csv.error)};
    }
    // Other formats are read from GB2312 content; UTF-8 text is re-encoded first.
    std::vector<std::string> encoded;
    if (format_.encoding == TextEncoding::teUtf8) {
        encoded.resize(per_record);
        for (std::size_t i = 0; i < per_record; ++i) {
            auto content = Utf8ToContent(group[i]);
            if (!content) {
                read.error = NotGb2312Text(group[i], line_number + i);
                return read;
            }
            encoded[i] = std::move(*content);
        }
        group = encoded.data();
    }
    read.point_line = ReadImportRecord(*format_.format, group, &read.notes);
    return read;
}

} // namespace exchange
