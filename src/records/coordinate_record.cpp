// Coordinate record bodies and send frames.
#include "records/coordinate_record.h"

#include "common/text.h"
#include "pointbook/line_readers.h"
#include "pointbook/point_line.h"
#include "records/instrument_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace records {
namespace {

using pointbook::FieldRole;

// A text coordinate record: name, code, N, E and Z separated by commas, like comma text files.
constexpr pointbook::DelimitedLayout kTextRecordLayout{
    {FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE, FieldRole::frZ}, false};

struct FieldSpan {
    std::size_t offset;
    std::size_t width;
};
constexpr FieldSpan kName{0, kTextFieldWidth}, kCode{8, kTextFieldWidth};
constexpr FieldSpan kN{16, kCoordinateFieldWidth}, kE{21, kCoordinateFieldWidth},
    kZ{26, kCoordinateFieldWidth};

// The field's bytes of `body`; bytes past its end read as `fill`.
template <std::size_t Width>
std::array<std::uint8_t, Width> CopyField(std::span<const std::uint8_t> body, FieldSpan field,
                                          std::uint8_t fill) {
    std::array<std::uint8_t, Width> bytes;
    bytes.fill(fill);
    if (field.offset < body.size()) {
        const auto available =
            body.subspan(field.offset, std::min(Width, body.size() - field.offset));
        std::copy(available.begin(), available.end(), bytes.begin());
    }
    return bytes;
}

std::string DecodeTextField(std::span<const std::uint8_t> body, FieldSpan field) {
    return DecodeInstrumentText(CopyField<kTextFieldWidth>(body, field, kPaddingCode));
}

std::string DecodeNumberField(std::span<const std::uint8_t> body, FieldSpan field) {
    return DecodeBcdNumber(CopyField<kCoordinateFieldWidth>(body, field, 0));
}

void AppendPadded(std::string& frame, std::string_view text, std::size_t width) {
    const std::string_view cut = common::CutBytes(text, width);
    frame += cut;
    frame.append(width - cut.size(), ' ');
}

} // namespace

std::string DecodeCoordinateRecord(std::span<const std::uint8_t> body) {
    return pointbook::MakePointLine(DecodeTextField(body, kName), DecodeTextField(body, kCode),
                                    DecodeNumberField(body, kN), DecodeNumberField(body, kE),
                                    DecodeNumberField(body, kZ));
}

std::string DecodeCoordinateTextRecord(std::span<const std::uint8_t> body) {
    const auto end = std::find(body.begin(), body.end(), std::uint8_t{0});
    const std::string text(body.begin(), end);
    return pointbook::ParseDelimitedLine(text, kTextRecordLayout);
}

FrameEncoding EncodeCoordinateFrame(std::string_view line, std::span<std::uint8_t> frame) {
    if (frame.size() < kCoordinateFrameFields)
        return {EncodeOutcome::eoNoRoom, FrameField::ffNone, {}};
    const std::string upper = common::UpperAscii(line);
    std::array<std::uint8_t, kCoordinateFrameFields> fields{};
    const auto place = [&](FieldSpan field) {
        return std::span<std::uint8_t>(fields).subspan(field.offset, field.width);
    };
    EncodeInstrumentText(pointbook::GetPointName(upper), place(kName));
    EncodeInstrumentText(pointbook::GetPointCode(upper), place(kCode));
    const struct {
        FrameField field;
        FieldSpan span;
        std::string text;
    } coordinates[] = {
        {FrameField::ffN, kN, pointbook::GetPointN(upper)},
        {FrameField::ffE, kE, pointbook::GetPointE(upper)},
        {FrameField::ffZ, kZ, pointbook::GetPointZ(upper)},
    };
    for (const auto& coordinate : coordinates) {
        const EncodeOutcome outcome = EncodeBcdNumber(coordinate.text, place(coordinate.span));
        if (outcome != EncodeOutcome::eoWritten)
            return {outcome, coordinate.field, coordinate.text};
    }
    std::copy(fields.begin(), fields.end(), frame.begin());
    return {};
}

FrameEncoding EncodeCoordinateTextFrame(std::string_view line, std::span<std::uint8_t> frame) {
    if (frame.size() < kTextFrameLength)
        return {EncodeOutcome::eoNoRoom, FrameField::ffNone, {}};
    std::string text;
    text.reserve(kTextFrameLength);
    AppendPadded(text, pointbook::GetPointName(line), kTextFieldWidth);
    AppendPadded(text, pointbook::GetPointCode(line), kTextFieldWidth);
    AppendPadded(text, pointbook::GetPointN(line), pointbook::kCoordinateLimit);
    AppendPadded(text, pointbook::GetPointE(line), pointbook::kCoordinateLimit);
    AppendPadded(text, pointbook::GetPointZ(line), pointbook::kCoordinateLimit);
    std::copy_n(text.begin(), kTextFrameLength, frame.begin());
    return {};
}

} // namespace records
