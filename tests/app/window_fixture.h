// A main window on the offscreen platform with scripted modal windows, started as the program
// starts it, plus the moves a user makes on the grid.
#pragma once

#include "app/main_window.h"
#include "app/point_grid.h"
#include "app/point_table_model.h"
#include "desk/job_commands.h"
#include "modal_script.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testing_support {

class WindowTest : public ::testing::Test {
protected:
    void Start(std::vector<std::filesystem::path> arguments = {}) {
        form = std::make_unique<app::MainWindow>(std::move(arguments), folder.path(), transfer_run,
                                                 settings_folder);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    desk::PointBook& Book() { return form->Book(); }
    std::string Cell(int row, int column) { return Book().table.Cell(row, column); }
    std::pair<int, int> Cursor() {
        return {Book().table.CurrentRow(), Book().table.CurrentColumn()};
    }
    std::pair<int, int> GridCursor() {
        const QModelIndex current = form->Grid()->currentIndex();
        return {app::PointTableModel::GridRow(current.row()), current.column()};
    }

    // Clicks the cell (scrolled into view first) and answers its editor, which has the focus.
    app::CellEditor* ClickCell(int row, int column) {
        app::PointGrid* grid = form->Grid();
        const QModelIndex index = grid->model()->index(app::PointTableModel::ModelRow(row), column);
        grid->scrollTo(index);
        grid->setFocus();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        return grid->Editor();
    }

    // Clicks the cell and replaces its text by typing.
    app::CellEditor* TypeIntoCell(int row, int column, const QString& text) {
        app::CellEditor* editor = ClickCell(row, column);
        if (!editor) {
            ADD_FAILURE() << "no editor on row " << row << " column " << column;
            return nullptr;
        }
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }

    QWidget* FocusWidget() { return QApplication::focusWidget(); }

    // Runs a real event loop, as the program does between keystrokes, until `done` holds (at
    // most 10 s); answers whether it does. QTest::qWait never waits for input, so the idle work,
    // run each time the loop is about to wait, would not run; and how soon a loop first waits
    // differs between platforms.
    bool RunEventLoopUntil(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }

    TempDir folder;
    common::SettingsFolder settings_folder; // empty: the program's folder, `folder`
    ModalScript script;
    desk::TransferRun transfer_run;
    std::unique_ptr<app::MainWindow> form;
};

} // namespace testing_support
