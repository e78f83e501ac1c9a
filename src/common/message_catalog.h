// A compiled GNU gettext catalog (.mo) read by ourselves, for a C library without gettext
// (Windows'). Every count, offset and length in the file is checked against its size before it
// is used, so a truncated or hostile file gives no catalog, never a read past its end; a
// translation whose printf conversions differ from its English is left out, so a catalog
// cannot make a message read arguments it was not given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace common {

// Which of a counted message's forms a count takes, by the catalog's Plural-Forms rule. Only
// the rules of one form ("plural=0"), of English ("n != 1") and of French ("n > 1") are known;
// a catalog with another rule has its counted messages left in English.
enum class PluralRule { prOneForm, prNotOne, prMoreThanOne, prUnknown };

class MessageCatalog {
public:
    // The translation of the message `english`, or null when the catalog has none (a counted
    // message is not found this way: its forms take the arguments of its English for more).
    const char* Find(std::string_view english) const;
    // The form for `count` of the counted message whose English is `singular` and `plural`, or
    // null when the catalog has no such message (one of another `plural` is another message)
    // or no form for that count.
    const char* FindCount(std::string_view singular, std::string_view plural,
                          unsigned long count) const;
    // How many translations the catalog holds (the header entry not counted).
    std::size_t Size() const { return entries_.size(); }
    PluralRule Rule() const { return rule_; }

private:
    friend std::optional<MessageCatalog> ReadMessageCatalog(std::string bytes);

    // A translation as a place in bytes_ (offsets, so moving the catalog keeps them valid):
    // its forms, each ended by a NUL the reader found there.
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        bool counted;
        std::string plural; // a counted message's English for more
    };
    std::string bytes_;
    std::unordered_map<std::string, Entry> entries_;
    PluralRule rule_ = PluralRule::prUnknown;
};

// The catalog the bytes of a .mo file hold; none when they are no .mo file (wrong magic number
// or revision, a table or string outside the file, a string without its NUL) or when its
// header does not say its texts are UTF-8.
std::optional<MessageCatalog> ReadMessageCatalog(std::string bytes);

// True when `translation` takes the same printf arguments as `english` (the same conversion
// for each argument, by position where the translation reorders them), so it may be formatted
// with the English's arguments. False for a conversion that writes (%n) or is malformed.
bool TakesTheSameArguments(std::string_view english, std::string_view translation);

} // namespace common
