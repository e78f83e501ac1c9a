// What the instrument will hold of a send's names and codes: in coordinate frames its character
// table has no Chinese (nor any other character outside its 75), so those arrive as "#". Found
// before the send, so the window can ask and the command line can say it (or refuse it).
// Text frames carry the bytes as they are and change nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace instrument_link {

// One name or code and what a coordinate frame makes of it (content bytes both).
struct ChangedText {
    std::string original;
    std::string sent;
};

struct SentTextCheck {
    int changed = 0;                // names and codes that arrive otherwise than they are
    std::vector<ChangedText> first; // the first few of them, in line order
    // Distinct names that arrive as one name: each group lists the originals, then the name.
    struct Merged {
        std::vector<std::string> originals;
        std::string sent;
    };
    std::vector<Merged> merged;
    bool Clean() const { return changed == 0; }
};

// How many changed texts `first` keeps.
inline constexpr std::size_t kChangedTextsShown = 5;

// Checks the names and codes of the point lines `lines` as a coordinate frame writes them.
SentTextCheck CheckSentTexts(const std::vector<std::string>& lines);

} // namespace instrument_link
