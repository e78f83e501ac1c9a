// A scripted desk::Prompts for tests: answers come from queues filled by the test, and every
// question asked is recorded, so a test can check exactly what the user was shown.
#pragma once

#include "desk/prompts.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace testing_support {

class ScriptedPrompts {
public:
    // The next file dialog is accepted with `path` (and the filter entry `filter_index`).
    // `while_shown` runs inside the dialog, as the user could act while it is open.
    void AcceptFile(std::filesystem::path path, int filter_index = 1,
                    std::function<void()> while_shown = {}) {
        file_answers_.push_back(
            {desk::FileAnswer{std::move(path), filter_index}, std::move(while_shown)});
    }
    // The next file dialog is cancelled.
    void CancelFile() { file_answers_.push_back({std::nullopt, {}}); }
    // The next message box that has more than an OK button is answered with `answer`.
    void Answer(desk::MessageAnswer answer, std::function<void()> while_shown = {}) {
        message_answers_.push_back({answer, std::move(while_shown)});
    }

    // Bound to this object, which must outlive every use of the result. A question that the
    // test did not script fails the test (and is answered Cancel / No / nothing); a box with
    // only an OK button needs no script and is answered Ok.
    desk::Prompts Make() {
        desk::Prompts prompts;
        prompts.ChooseFile = [this](const desk::FilePrompt& prompt) {
            files.push_back(prompt);
            if (file_answers_.empty()) {
                ADD_FAILURE() << "unscripted file dialog: " << prompt.title;
                return std::optional<desk::FileAnswer>();
            }
            auto [answer, while_shown] = std::move(file_answers_.front());
            file_answers_.pop_front();
            if (while_shown)
                while_shown();
            return answer;
        };
        prompts.ShowMessage = [this](const desk::MessagePrompt& prompt) {
            messages.push_back(prompt);
            if (prompt.buttons == desk::MessageButtons::mbOk)
                return desk::MessageAnswer::maOk; // nothing to decide: never takes a script
            if (message_answers_.empty()) {
                ADD_FAILURE() << "unscripted question: " << prompt.text;
                return prompt.buttons == desk::MessageButtons::mbYesNo
                           ? desk::MessageAnswer::maNo
                           : desk::MessageAnswer::maCancel;
            }
            auto [answer, while_shown] = std::move(message_answers_.front());
            message_answers_.pop_front();
            if (while_shown)
                while_shown();
            return answer;
        };
        return prompts;
    }

    // True when every scripted answer was used.
    bool Exhausted() const { return file_answers_.empty() && message_answers_.empty(); }

    // Texts of the message boxes shown, in order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : messages)
            texts.push_back(message.text);
        return texts;
    }

    std::vector<desk::FilePrompt> files;       // every file dialog shown
    std::vector<desk::MessagePrompt> messages; // every message box shown

private:
    std::deque<std::pair<std::optional<desk::FileAnswer>, std::function<void()>>> file_answers_;
    std::deque<std::pair<desk::MessageAnswer, std::function<void()>>> message_answers_;
};

} // namespace testing_support
