// A point book over scripted prompts in a temporary folder, with helpers that make job files
// and type into the grid the way the window does.
#pragma once

#include "common/line_file.h"
#include "desk/command_gate.h"
#include "desk/job_commands.h"
#include "desk/point_book.h"
#include "desk/record_commands.h"
#include "pointbook/point_line.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// Point lines P<i>, code C<i>, N 1000+i.125, E 2000+i.5, Z 30.25 for i = first, first+1, ...
inline std::vector<std::string> MakeJobLines(int count, int first = 1) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = first; i < first + count; ++i)
        lines.push_back(pointbook::MakePointLine("P" + std::to_string(i), "C" + std::to_string(i),
                                                 std::to_string(1000 + i) + ".125",
                                                 std::to_string(2000 + i) + ".5", "30.25"));
    return lines;
}

class PointBookTest : public ::testing::Test {
protected:
    std::filesystem::path WriteJob(const std::string& name, const std::vector<std::string>& lines) {
        const std::filesystem::path file = dir / name;
        WriteBytes(file, common::JoinLines(lines));
        return file;
    }

    // Opens `lines` as the job file `name` through the Open command.
    void OpenJob(const std::string& name, const std::vector<std::string>& lines) {
        prompts.AcceptFile(WriteJob(name, lines));
        ASSERT_TRUE(Open(book).Done());
    }

    // Moves to the cell, types `text` into it and presses a key, as the cell editor does.
    void Type(int row, int column, const std::string& text) {
        book.table.SelectCell(row, column);
        book.table.SetCell(row, column, text);
        book.table.KeyDown(desk::GridKey::gkOther);
    }

    ScriptedPrompts prompts;
    TempDir dir;
    desk::PointBook book{prompts.Make(), dir.path()};
};

} // namespace testing_support
