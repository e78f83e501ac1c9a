// The instrument rows by dialog index, and the window's report of the notes.
#include "exchange/instrument_files.h"

#include "common/number.h"
#include "common/text.h"

#include <array>
#include <cstdio>

namespace exchange {
namespace {

// The window's words for each kind of note, in the order of NoticeKind: the count, then the
// line of the first case.
enum class NoteForm {
    nfCounted,  // the count, then the line
    nfLineOnly, // the line alone
    nfExample,  // the first value, its zone, the count, then the line
    nfListed,   // the count, then what is counted by name
};
struct NoteText {
    const char* text;
    NoteForm form;
};
constexpr std::array<NoteText, kNoticeKinds> kNoteTexts = {{
    {"%zu 个坐标超出 -1000000 至 10000000 的范围，记为 0（第一个在第 %zu 行）",
     NoteForm::nfCounted},
    {"%zu 个点名或编码长于 8 字节，已截短（第一个在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 行为空或缺少点名、N 或 E，未导入（第一行是第 %zu 行）", NoteForm::nfCounted},
    {"%zu 个点超出 15999 点的上限，未导入（第一个在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 条记录只有测量值、没有坐标，未导入（第一条在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 条记录残缺或数值有误，未导入（第一条在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 个无法识别的字索引已忽略（第一个在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 条记录的单位无法识别，未导入（第一条在第 %zu 行）", NoteForm::nfCounted},
    {"文件未说明长度单位，坐标按米读入（第 %zu 行起）", NoteForm::nfLineOnly},
    {"%zu 个坐标位数过多，已四舍五入（第一个在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 个点由测站坐标和观测值计算得出（第一个在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 条记录的类型无法识别，未导入（第一条在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 个测站与先前读入的同名点坐标不同，未导入，保留先前的点（第一个在第 %zu 行）",
     NoteForm::nfCounted},
    {"%zu 条记录的字索引重复，取最后一个（第一条在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 个测站未能与较早读入的同名点核对，已导入（第一个在第 %zu 行）", NoteForm::nfCounted},
    {"%zu 个线、面、文字等非点要素未导入（第一个是第 %zu 个要素）", NoteForm::nfCounted},
    {"东坐标 %s 像是带有带号 %d 的东坐标，点簿只存放小于 10000000 的东坐标（共 %zu 个，第一个在第 "
     "%zu 行）",
     NoteForm::nfExample},
    {"%zu 列未读入：%s", NoteForm::nfListed},
    {"%zu 个点已由文件的坐标系换算到作业的坐标系（第一个是第 %zu 个要素）", NoteForm::nfCounted},
    {"%zu 个点的坐标不可能是文件的坐标系所说的经纬度，已按平面坐标读入（第一个是第 %zu 个要素）",
     NoteForm::nfCounted},
}};
static_assert(kNoteTexts.back().text != nullptr, "a text for every kind of note");

// The words of the kinds a drawing's or GIS file's points are noted with too, by the feature.
struct FeatureNoteText {
    NoticeKind kind;
    const char* text; // the count, then the feature
};
constexpr std::array<FeatureNoteText, 5> kFeatureNoteTexts = {{
    {NoticeKind::nkOutOfRange,
     "%zu 个坐标超出 -1000000 至 10000000 的范围，记为 0（第一个是第 %zu 个要素）"},
    {NoticeKind::nkFieldCut, "%zu 个点名或编码长于 8 字节，已截短（第一个是第 %zu 个要素）"},
    {NoticeKind::nkPastLimit, "%zu 个点超出 15999 点的上限，未导入（第一个是第 %zu 个要素）"},
    {NoticeKind::nkMalformed,
     "%zu 个点因高程不是数值、坐标不是有限数值或无法换算坐标而未导入（第一个"
     "是第 %zu 个要素）"},
    {NoticeKind::nkRounded, "%zu 个坐标位数过多，已四舍五入（第一个是第 %zu 个要素）"},
}};

const char* FeatureNoteTextOf(NoticeKind kind) {
    for (const FeatureNoteText& entry : kFeatureNoteTexts)
        if (entry.kind == kind)
            return entry.text;
    return nullptr;
}

} // namespace

const ImportFormat* InstrumentFormatAt(int index) {
    return EntryAt(kInstrumentFormats, kInstrumentFormats.size(), index);
}

std::string DescribeReadNotes(const ReadNotes& notes, NoteNumbering numbering) {
    std::string report;
    for (std::size_t kind = 0; kind < kNoticeKinds; ++kind) {
        const ReadNotes::Entry& note = notes.Of(static_cast<NoticeKind>(kind));
        if (note.count == 0)
            continue;
        char text[256];
        NoteText words = kNoteTexts[kind];
        const char* by_feature = numbering == NoteNumbering::nnFeatures
                                     ? FeatureNoteTextOf(static_cast<NoticeKind>(kind))
                                     : nullptr;
        if (by_feature)
            words = {by_feature, NoteForm::nfCounted};
        switch (words.form) {
        case NoteForm::nfCounted:
            std::snprintf(text, sizeof text, words.text, note.count, note.first_line);
            break;
        case NoteForm::nfLineOnly:
            std::snprintf(text, sizeof text, words.text, note.first_line);
            break;
        case NoteForm::nfListed:
            std::snprintf(text, sizeof text, words.text, note.count,
                          note.example.substr(0, 160).c_str());
            break;
        case NoteForm::nfExample:
            std::snprintf(text, sizeof text, words.text, note.example.substr(0, 32).c_str(),
                          pointbook::EastingZone(common::ParseNumber(note.example)).value_or(0),
                          note.count, note.first_line);
            break;
        }
        if (!report.empty())
            report += '\n';
        report += text;
    }
    return report;
}

} // namespace exchange
