// The desktop program: the application object, the main window, the event loop. An error that
// escapes start-up is shown in the error box and the program ends normally. --version and
// --help answer on standard output before any window or display is touched.
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/qt_prompts.h"
#include "app/qt_translation.h"
#include "app/settings_location.h"
#include "app/window_fonts.h"

#include <QApplication>
#include <QTranslator>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr char kHelpText[] =
    "Usage: stationlink [JOB]\n"
    "\n"
    "The desktop program for a total station: receives coordinate and measurement records\n"
    "over a serial port into the point book, edits, saves, imports, exports and prints them,\n"
    "and sends points to the instrument. JOB, a job file (.JPT, any case), is opened at start.\n"
    "\n"
    "Options:\n"
    "  --version   print the version and exit\n"
    "  --help      show this text and exit\n"
    "\n"
    "The serial port settings and the user-defined export format are kept in the file\n"
    "Commpara beside a portable copy of the program; an installed program, or one whose\n"
    "folder cannot be written, keeps it in the user's configuration folder instead\n"
#ifdef _WIN32
    "(%LOCALAPPDATA%\\stationlink).\n";
#else
    "($XDG_CONFIG_HOME/stationlink, by default ~/.config/stationlink).\n";
#endif

// Answers --version and --help; true when the program should end.
bool AnswerInformationOption(int argc, char* argv[]) {
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("stationlink " STATIONLINK_VERSION "\n", stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelpText, stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
    // --help and --version are UTF-8, shown as such in a console that started the program.
    SetConsoleOutputCP(CP_UTF8);
#endif
    if (AnswerInformationOption(argc, argv))
        return 0;
    QApplication application(argc, argv);
    // Chinese in its Simplified glyph forms wherever the desktop's fonts have none.
    app::PreferChineseFaces();
    // Names the user's configuration folder: ~/.config/stationlink, %LOCALAPPDATA%\stationlink.
    QCoreApplication::setApplicationName(QStringLiteral("stationlink"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.stationlink.StationLink"));
    QTranslator qt_texts; // without the file Qt's texts stay as they are
    app::InstallQtTranslation(qt_texts, app::QtTranslationsFolder());
    try {
        std::vector<std::filesystem::path> arguments;
        const QStringList words = QCoreApplication::arguments();
        for (qsizetype i = 1; i < words.size(); ++i)
            arguments.push_back(app::PathFromText(words[i]));
        // What every transfer of the run shares lives as long as the program.
        desk::TransferRun transfer_run;
        const std::filesystem::path program_folder =
            app::PathFromText(QCoreApplication::applicationDirPath());
        app::MainWindow main_window(std::move(arguments), program_folder, transfer_run,
                                    app::ProgramSettingsFolder(program_folder));
        main_window.show();
        return application.exec();
    } catch (const std::exception& error) {
        app::ShowErrorBox(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
