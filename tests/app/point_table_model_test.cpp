// The grid's table model over a real point book, checked by Qt's own model tester.
#include "app/point_table_model.h"

#include "app/content_text.h"
#include "desk/point_book.h"
#include "pointbook/point_line.h"
#include "support/scripted_prompts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> PointLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(pointbook::MakePointLine("P" + std::to_string(i), "C", std::to_string(i),
                                                 "200.5", "3"));
    return lines;
}

class PointTableModelTest : public ::testing::Test {
protected:
    PointTableModelTest() : book(prompts.Make(), "."), model(book, nullptr) {
        desk::PointBookListener listener;
        listener.RowsChanged = [this](int first, int last) { model.BookRowsChanged(first, last); };
        listener.RowCountChanging = [this](int from, int to) {
            model.BookRowCountChanging(from, to);
        };
        listener.RowCountChanged = [this](int from, int to) {
            model.BookRowCountChanged(from, to);
        };
        book.AddListener(std::move(listener));
    }

    testing_support::ScriptedPrompts prompts;
    desk::PointBook book;
    app::PointTableModel model;
};

TEST_F(PointTableModelTest, ModelRowKIsGridRowKPlusOne) {
    book.table.SetCell(1, 0, "\xbf\xd8\xd6\xc6\x31");
    book.table.SetCell(3000, 4, "END");
    EXPECT_EQ(model.rowCount(), book.table.RowCount() - 1);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("控制1"));
    EXPECT_EQ(model.index(2999, 4).data().toString(), QStringLiteral("END"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("  点    号"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("  特 征 码"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
}

TEST_F(PointTableModelTest, AnEditGoesIntoThePointBookAsContentBytes) {
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(4, 0), QStringLiteral("导线3")));
    EXPECT_EQ(book.table.Cell(5, 0), app::EncodeContent(QStringLiteral("导线3")));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(4, 0));
}

TEST_F(PointTableModelTest, GrowingAndShrinkingLoadsKeepTheModelConsistent) {
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    int hook_calls = 0;
    book.table.SetProgressHook([&] {
        ++hook_calls;
        // No row-count change is open while the loop lets the window run.
        EXPECT_EQ(model.rowCount(), book.table.RowCount() - 1);
    });
    book.table.SetLines(PointLines(3500));
    book.table.LoadGridFromLines();
    EXPECT_EQ(model.rowCount(), 3500);
    EXPECT_EQ(model.index(3499, 0).data().toString(), QStringLiteral("P3500"));
    EXPECT_GT(hook_calls, 0);

    book.table.SetLines(PointLines(3200));
    book.table.LoadGridFromLines();
    EXPECT_EQ(model.rowCount(), 3200);
    EXPECT_EQ(model.index(3199, 1).data().toString(), QStringLiteral("3200"));
}

TEST_F(PointTableModelTest, RowsAreReportedAsTheyAreWritten) {
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    auto highest_reported = [&] {
        int highest = -1;
        for (const auto& signal : changed)
            highest = std::max(highest, signal[1].toModelIndex().row());
        return highest;
    };
    int hook_calls = 0;
    book.table.SetProgressHook([&] {
        ++hook_calls;
        // The load has written up to the cursor's row: the window can already paint it.
        EXPECT_GE(highest_reported(), app::PointTableModel::ModelRow(book.table.CurrentRow()));
    });
    book.table.SetLines(PointLines(1500));
    book.table.LoadGridFromLines();
    EXPECT_GT(hook_calls, 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(highest_reported(), 1499);
}

} // namespace
