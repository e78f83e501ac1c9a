// The .mo reader: the file's header and its two string tables, each checked against the file's
// size, then the translations taken into a map by their English.
#include "common/message_catalog.h"

#include <cstddef>
#include <vector>

namespace common {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
// No message takes more arguments than this; a higher position is taken for a hostile one
// rather than a reason to make room for it.
constexpr std::size_t kMostArguments = 32;

// The file's 32-bit words in the byte order its magic number was written in.
struct Words {
    std::string_view bytes;
    bool swapped = false;

    std::optional<std::uint32_t> At(std::uint64_t offset) const {
        if (offset > bytes.size() || bytes.size() - offset < 4)
            return std::nullopt;
        const auto byte = [&](std::uint64_t i) {
            return std::uint32_t(static_cast<unsigned char>(bytes[offset + i]));
        };
        return swapped ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                       : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
    }
};

// A string of a table: where it is and how long (its NUL not counted).
struct Span {
    std::uint32_t offset;
    std::uint32_t length;
};

// The `index`-th string of the table at `table`, when the table's entry and the string with
// its NUL lie inside the file.
std::optional<Span> TableString(const Words& words, std::uint64_t table, std::uint64_t index) {
    const auto length = words.At(table + 8 * index);
    const auto offset = words.At(table + 8 * index + 4);
    if (!length || !offset)
        return std::nullopt;
    const std::uint64_t end = std::uint64_t(*offset) + *length;
    if (end >= words.bytes.size() || words.bytes[end] != '\0')
        return std::nullopt;
    return Span{*offset, *length};
}

// The value of a header field ("Content-Type: text/plain; charset=UTF-8"), or empty.
std::string_view HeaderField(std::string_view header, std::string_view name) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find('\n', start);
        if (end == std::string_view::npos)
            end = header.size();
        const std::string_view line = header.substr(start, end - start);
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':')
            return line.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

// The text after `key` in a field's value, up to the next ';', without spaces.
std::string ParameterOf(std::string_view value, std::string_view key) {
    const std::size_t at = value.find(key);
    if (at == std::string_view::npos)
        return {};
    std::string parameter;
    for (char c : value.substr(at + key.size())) {
        if (c == ';')
            break;
        if (c != ' ' && c != '\t')
            parameter += c;
    }
    return parameter;
}

bool SaysUtf8(std::string_view header) {
    std::string charset = ParameterOf(HeaderField(header, "Content-Type"), "charset=");
    for (char& c : charset)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return charset == "UTF-8";
}

PluralRule RuleOf(std::string_view header) {
    std::string rule = ParameterOf(HeaderField(header, "Plural-Forms"), "plural=");
    while (rule.size() >= 2 && rule.front() == '(' && rule.back() == ')')
        rule = rule.substr(1, rule.size() - 2);
    if (rule == "0")
        return PluralRule::prOneForm;
    if (rule == "n!=1")
        return PluralRule::prNotOne;
    if (rule == "n>1")
        return PluralRule::prMoreThanOne;
    return PluralRule::prUnknown;
}

// A printf pattern read conversion by conversion.
class PatternScan {
public:
    explicit PatternScan(std::string_view pattern) : pattern_(pattern) {}

    // The kind of argument each position takes (1 first), or none when the pattern is
    // malformed, writes (%n), mixes numbered and unnumbered conversions or leaves a gap.
    std::optional<std::vector<std::string>> Arguments() {
        while (at_ < pattern_.size()) {
            if (pattern_[at_++] != '%')
                continue;
            if (Peek() == '%') {
                ++at_;
                continue;
            }
            if (!Conversion())
                return std::nullopt;
        }
        for (const std::string& kind : arguments_)
            if (kind.empty())
                return std::nullopt;
        return arguments_;
    }

private:
    char Peek() const { return at_ < pattern_.size() ? pattern_[at_] : '\0'; }

    std::optional<std::size_t> Digits() {
        std::size_t value = 0;
        const std::size_t start = at_;
        while (Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + std::size_t(Peek() - '0');
            if (value > kMostArguments * 1000)
                return std::nullopt;
            ++at_;
        }
        return at_ == start ? std::nullopt : std::optional<std::size_t>(value);
    }

    // "N$" at the cursor: the argument's position, 0 when there is none.
    std::optional<std::size_t> Position() {
        const std::size_t start = at_;
        const auto digits = Digits();
        if (digits && Peek() == '$') {
            ++at_;
            if (*digits == 0 || *digits > kMostArguments)
                return std::nullopt;
            return digits;
        }
        at_ = start;
        return std::size_t{0};
    }

    // The argument at `position` (0: the next one) takes `kind`.
    bool Take(std::size_t position, const std::string& kind) {
        const bool numbered = position != 0;
        if (numbering_ && *numbering_ != numbered)
            return false;
        numbering_ = numbered;
        if (!numbered)
            position = arguments_.size() + 1;
        if (position > kMostArguments)
            return false;
        if (arguments_.size() < position)
            arguments_.resize(position);
        std::string& slot = arguments_[position - 1];
        if (!slot.empty() && slot != kind)
            return false;
        slot = kind;
        return true;
    }

    // A width or precision: digits, or "*" (or "*N$"), which takes an int argument.
    bool Amount() {
        if (Peek() != '*') {
            Digits();
            return true;
        }
        ++at_;
        const auto position = Position();
        return position && Take(*position, "int");
    }

    bool Conversion() {
        const auto position = Position();
        if (!position)
            return false;
        while (Peek() == '-' || Peek() == '+' || Peek() == ' ' || Peek() == '#' || Peek() == '0' ||
               Peek() == '\'')
            ++at_;
        if (!Amount())
            return false;
        if (Peek() == '.') {
            ++at_;
            if (!Amount())
                return false;
        }
        std::string kind;
        for (const char* length : {"hh", "ll", "h", "l", "L", "j", "z", "t"}) {
            const std::string_view modifier(length);
            if (pattern_.substr(at_, modifier.size()) == modifier) {
                kind = modifier;
                at_ += modifier.size();
                break;
            }
        }
        const char letter = Peek();
        ++at_;
        switch (letter) {
        case 'd':
        case 'i':
            kind += 'd';
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            kind += 'u';
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            kind += 'f';
            break;
        case 'c':
        case 's':
        case 'p':
            kind += letter;
            break;
        default: // %n writes through its argument; anything else is no conversion we use
            return false;
        }
        return Take(*position, kind);
    }

    std::string_view pattern_;
    std::size_t at_ = 0;
    std::vector<std::string> arguments_;
    std::optional<bool> numbering_;
};

// The forms of a translation, each up to its NUL.
std::vector<std::string_view> FormsOf(std::string_view translation) {
    std::vector<std::string_view> forms;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = translation.find('\0', start);
        forms.push_back(
            translation.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return forms;
        start = end + 1;
    }
}

} // namespace

bool TakesTheSameArguments(std::string_view english, std::string_view translation) {
    const auto expected = PatternScan(english).Arguments();
    const auto taken = PatternScan(translation).Arguments();
    return expected && taken && *expected == *taken;
}

std::optional<MessageCatalog> ReadMessageCatalog(std::string bytes) {
    Words words{bytes};
    const auto magic = words.At(0);
    if (!magic || (*magic != kMagic && *magic != kSwappedMagic))
        return std::nullopt;
    words.swapped = *magic == kSwappedMagic;
    const auto revision = words.At(4);
    const auto count = words.At(8);
    const auto originals = words.At(12);
    const auto translations = words.At(16);
    // Major revisions 0 and 1 share the tables read here (1 adds strings for other systems).
    if (!revision || *revision >> 16 > 1 || !count || !originals || !translations)
        return std::nullopt;

    MessageCatalog catalog;
    bool has_header = false;
    std::string_view header;
    std::vector<std::pair<Span, Span>> pairs;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto english = TableString(words, *originals, i);
        const auto translation = TableString(words, *translations, i);
        if (!english || !translation)
            return std::nullopt;
        if (english->length == 0) {
            has_header = true;
            header = std::string_view(bytes).substr(translation->offset, translation->length);
            continue;
        }
        pairs.emplace_back(*english, *translation);
    }
    if (!has_header || !SaysUtf8(header))
        return std::nullopt;
    catalog.rule_ = RuleOf(header);

    const std::string_view all(bytes);
    for (const auto& [english_span, translation_span] : pairs) {
        if (translation_span.length == 0)
            continue;
        const std::string_view english = all.substr(english_span.offset, english_span.length);
        const std::string_view translation =
            all.substr(translation_span.offset, translation_span.length);
        const std::size_t plural_at = english.find('\0');
        const bool counted = plural_at != std::string_view::npos;
        // A counted message's forms are all formatted with the arguments of its English for
        // more than one.
        const std::string_view formatted_like = counted ? english.substr(plural_at + 1) : english;
        bool usable = true;
        for (std::string_view form : FormsOf(counted ? translation : FormsOf(translation)[0]))
            usable = usable && TakesTheSameArguments(formatted_like, form);
        if (usable)
            catalog.entries_.emplace(
                std::string(english.substr(0, plural_at)),
                MessageCatalog::Entry{translation_span.offset, translation_span.length, counted,
                                      counted ? std::string(formatted_like) : std::string()});
    }
    catalog.bytes_ = std::move(bytes);
    return catalog;
}

const char* MessageCatalog::Find(std::string_view english) const {
    const auto found = entries_.find(std::string(english));
    if (found == entries_.end() || found->second.counted || bytes_[found->second.offset] == '\0')
        return nullptr;
    // The first form, ended by the NUL after it (the whole translation's for a single form).
    return bytes_.data() + found->second.offset;
}

const char* MessageCatalog::FindCount(std::string_view singular, std::string_view plural,
                                      unsigned long count) const {
    const auto found = entries_.find(std::string(singular));
    if (found == entries_.end() || !found->second.counted || found->second.plural != plural)
        return nullptr;
    std::size_t form = 0;
    switch (rule_) {
    case PluralRule::prOneForm:
        form = 0;
        break;
    case PluralRule::prNotOne:
        form = count != 1;
        break;
    case PluralRule::prMoreThanOne:
        form = count > 1;
        break;
    case PluralRule::prUnknown:
        return nullptr;
    }
    const std::string_view translation =
        std::string_view(bytes_).substr(found->second.offset, found->second.length);
    std::size_t start = 0;
    for (std::size_t i = 0; i < form; ++i) {
        const std::size_t end = translation.find('\0', start);
        if (end == std::string_view::npos)
            return nullptr;
        start = end + 1;
    }
    if (start >= translation.size() || translation[start] == '\0')
        return nullptr;
    return bytes_.data() + found->second.offset + start;
}

} // namespace common
