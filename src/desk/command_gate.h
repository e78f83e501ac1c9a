// The one door the user's commands come through. While a long loop of the table runs (the
// window repaints in the middle of a load or a rewrite), a command clicked meanwhile is refused
// and does nothing: it could only act on a half-loaded grid or write half-made lines over a file.
#pragma once

#include "desk/point_book.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace desk {

// Runs `command(book, arguments...)` unless the book is busy. A refused command answers
// Cancelled, or 0 / false / nothing for commands that answer a row, a flag or nothing.
template <typename Command, typename... Arguments>
auto RunCommand(PointBook& book, Command&& command, Arguments&&... arguments) {
    using Result = std::invoke_result_t<Command, PointBook&, Arguments...>;
    if (book.table.Busy()) {
        if constexpr (std::is_same_v<Result, CommandResult>)
            return CommandResult{Outcome::ocCancelled, std::nullopt};
        else if constexpr (!std::is_void_v<Result>)
            return Result{};
        else
            return;
    }
    return std::invoke(std::forward<Command>(command), book, std::forward<Arguments>(arguments)...);
}

} // namespace desk
