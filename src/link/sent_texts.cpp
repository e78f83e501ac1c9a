// The names and codes a coordinate frame cannot carry as they are.
#include "link/sent_texts.h"

#include "common/text.h"
#include "pointbook/point_line.h"
#include "records/instrument_text.h"

#include <algorithm>
#include <array>
#include <map>

namespace instrument_link {
namespace {

// The field's text as the instrument will show it: upper-cased as the frame is, each character
// through the character table.
std::string SentText(const std::string& text) {
    std::array<std::uint8_t, records::kTextFieldWidth> field{};
    records::EncodeInstrumentText(common::UpperAscii(text), field);
    return records::DecodeInstrumentText(field);
}

} // namespace

SentTextCheck CheckSentTexts(const std::vector<std::string>& lines) {
    SentTextCheck check;
    // In line order, each name once.
    std::map<std::string, std::vector<std::string>> names_by_sent;
    for (const std::string& line : lines) {
        const std::string name = pointbook::GetPointName(line);
        const std::string code = pointbook::GetPointCode(line);
        for (const std::string* text : {&name, &code}) {
            const std::string sent = SentText(*text);
            if (text == &name) {
                std::vector<std::string>& names = names_by_sent[sent];
                const std::string upper = common::UpperAscii(name);
                if (std::find(names.begin(), names.end(), upper) == names.end())
                    names.push_back(upper);
            }
            if (sent == common::UpperAscii(*text))
                continue;
            ++check.changed;
            if (check.first.size() < kChangedTextsShown)
                check.first.push_back({*text, sent});
        }
    }
    for (auto& [sent, originals] : names_by_sent)
        if (originals.size() > 1 &&
            std::any_of(originals.begin(), originals.end(),
                        [&sent = sent](const std::string& name) { return name != sent; }))
            check.merged.push_back({originals, sent});
    return check;
}

} // namespace instrument_link
