// The convert command's formats and how a name or an extension picks one.
#include "cli/convert_formats.h"

#include "exchange/line_readers.h"

#include <algorithm>

namespace cli {
namespace {

std::vector<ConvertFormat> BuildFormats() {
    std::vector<ConvertFormat> formats;
    formats.push_back({"jpt",
                       "全站仪坐标记录文件(*.JPT)",
                       {"jpt"},
                       InputFormat{InputKind::JobFile},
                       OutputFormat{OutputKind::JobFile}});
    formats.push_back({"pts",
                       "拓普康 GTS700/600/800 Points(*.pts)",
                       {"pts"},
                       InputFormat{InputKind::LineByLine, exchange::ParsePtsLine},
                       std::nullopt});
    formats.push_back({"sv300",
                       "SV300坐标文件(*.dat)",
                       {"dat"},
                       InputFormat{InputKind::LineByLine, exchange::ParseSv300Line},
                       std::nullopt});
    formats.push_back({"cass",
                       "CASS5.X文件(*.DAT)",
                       {"dat"},
                       InputFormat{InputKind::LineByLine, exchange::ParseCassLine},
                       std::nullopt});
    formats.push_back({"csv",
                       "文本文件(逗号分隔)(*.TXT)",
                       {"txt", "csv"},
                       InputFormat{InputKind::LineByLine, exchange::ParseCommaLine},
                       std::nullopt});
    return formats;
}

bool Serves(const ConvertFormat& format, Direction direction) {
    return direction == Direction::Input ? format.input.has_value() : format.output.has_value();
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

const char* DirectionWord(Direction direction) {
    return direction == Direction::Input ? "input" : "output";
}

const char* OptionFor(Direction direction) {
    return direction == Direction::Input ? "--from" : "--to";
}

} // namespace

std::span<const ConvertFormat> ConvertFormats() {
    static const std::vector<ConvertFormat> formats = BuildFormats();
    return formats;
}

std::string FormatNames(Direction direction) {
    std::string names;
    for (const auto& format : ConvertFormats()) {
        if (!Serves(format, direction))
            continue;
        if (!names.empty())
            names += ' ';
        names += format.name;
    }
    return names;
}

FormatChoice ChooseFormat(Direction direction, std::string_view name, std::string_view file) {
    FormatChoice choice;
    const std::string which = DirectionWord(direction);
    if (!name.empty()) {
        for (const auto& format : ConvertFormats())
            if (format.name == name && Serves(format, direction))
                choice.format = &format;
        if (!choice.format)
            choice.usage_error = "unknown " + which + " format '" + std::string(name) + "' (" +
                                 which + " formats: " + FormatNames(direction) + ")";
        return choice;
    }
    if (file == "-") {
        choice.usage_error = std::string("standard ") + which + " has no extension; give " +
                             OptionFor(direction) + " (" + FormatNames(direction) + ")";
        return choice;
    }
    const std::string base(std::filesystem::path(std::string(file)).filename().string());
    const std::size_t dot = base.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : LowerAscii(base.substr(dot + 1));
    std::vector<const ConvertFormat*> candidates;
    for (const auto& format : ConvertFormats())
        if (Serves(format, direction) &&
            std::find(format.extensions.begin(), format.extensions.end(), extension) !=
                format.extensions.end())
            candidates.push_back(&format);
    if (candidates.size() == 1) {
        choice.format = candidates.front();
        return choice;
    }
    if (candidates.empty()) {
        choice.usage_error = "cannot tell the " + which + " format of '" + std::string(file) +
                             "' from its extension; give " + OptionFor(direction) + " (" +
                             FormatNames(direction) + ")";
        return choice;
    }
    std::string names;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0)
            names += i + 1 == candidates.size() ? " or " : ", ";
        names += candidates[i]->name;
    }
    choice.usage_error = "the extension ." + extension + " of '" + std::string(file) +
                         "' stands for several " + which + " formats; give " +
                         OptionFor(direction) + " " + names;
    return choice;
}

} // namespace cli
