// Writes a picture of the main window holding a small job of Chinese- and Latin-named points,
// for the documentation: stationlink-screenshot <output.png>. Needs a display (e.g. xvfb-run).
// Given a job file and a second picture, it also draws the plan view of that job:
// stationlink-screenshot <output.png> <job.JPT> <plan.png>.
#include "app/content_text.h"
#include "app/main_window.h"
#include "app/modal_window.h"
#include "app/plan_view_link.h"
#include "app/plan_view_window.h"
#include "app/qt_prompts.h"
#include "app/window_fonts.h"
#include "common/line_file.h"
#include "desk/job_commands.h"
#include "pointbook/point_line.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

struct SamplePoint {
    const char* name; // UTF-8; written as content bytes
    const char* code;
    const char* n;
    const char* e;
    const char* z;
};

constexpr SamplePoint kSamplePoints[] = {
    {"控制1", "KZ", "3381234.512", "512345.678", "45.231"},
    {"控制2", "KZ", "3381301.004", "512402.110", "46.002"},
    {"BM1", "SZ", "3381275.390", "512377.915", "44.870"},
    {"导线3", "DX", "3381198.726", "512468.303", "45.559"},
    {"P101", "", "3381222.061", "512421.774", "45.108"},
    {"P102", "FW", "3381240.880", "512436.019", "45.296"},
    {"房角A", "FW", "3381256.417", "512450.662", "45.412"},
    {"K12", "", "3381290.153", "512389.247", "0.000"},
};

std::vector<std::string> SampleJobLines() {
    std::vector<std::string> lines;
    for (const SamplePoint& point : kSamplePoints) {
        lines.push_back(pointbook::MakePointLine(app::EncodeContent(QString::fromUtf8(point.name)),
                                                 app::EncodeContent(QString::fromUtf8(point.code)),
                                                 point.n, point.e, point.z));
    }
    return lines;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    app::PreferChineseFaces();
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: stationlink-screenshot <output.png> [<job.JPT> <plan.png>]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    const std::filesystem::path job = app::PathFromText(folder.path()) / "Survey.JPT";
    if (const common::Status error = common::WriteLineFile(job, SampleJobLines())) {
        std::fprintf(stderr, "%s\n", error->Message().c_str());
        return 1;
    }

    // No splash in the picture.
    app::ScopedModalHandler no_splash([](QDialog&) { return int(QDialog::Rejected); });
    desk::TransferRun transfer_run;
    app::MainWindow main_window({job}, app::PathFromText(folder.path()), transfer_run);
    main_window.show();
    main_window.activateWindow();

    int status = 0;
    QTimer::singleShot(800, &main_window, [&] {
        if (!main_window.grab().save(output, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            status = 1;
        }
        if (argc == 2) {
            application.quit();
            return;
        }
        const desk::CommandResult opened =
            desk::OpenFile(main_window.Book(), app::PathFromText(QString::fromLocal8Bit(argv[2])));
        if (!opened.Done()) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            status = 1;
            application.quit();
            return;
        }
        main_window.Book().table.SelectCell(3, 0); // the ring on one point
        main_window.PlanView().ShowPlanView();
        main_window.PlanView().Window()->resize(640, 480);
        QTimer::singleShot(800, &main_window, [&] {
            main_window.PlanView().RefreshNow();
            if (!main_window.PlanView().Window()->grab().save(QString::fromLocal8Bit(argv[3]),
                                                              "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", argv[3]);
                status = 1;
            }
            application.quit();
        });
    });
    application.exec();
    return status;
}
