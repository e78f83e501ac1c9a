// The environment a test starts the command line in: the test's own, without the variables
// that choose the message language, so the tool speaks English whatever the machine's locale,
// plus the settings a test asks for (e.g. "LANG=zh_CN.UTF-8").
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ToolEnvironment {
public:
    explicit ToolEnvironment(const std::vector<std::string>& settings = {}) {
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            const std::string_view name = text.substr(0, text.find('='));
            if (name != "LC_ALL" && name != "LC_MESSAGES" && name != "LANG" && name != "LANGUAGE")
                entries_.emplace_back(text);
        }
        entries_.insert(entries_.end(), settings.begin(), settings.end());
        for (std::string& entry : entries_)
            pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
    }

    // For posix_spawn's envp; lives as long as this object.
    char** Get() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

} // namespace testing_support
