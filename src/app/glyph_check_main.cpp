// Tells whether the fonts of this system draw the main window's Chinese texts, as the installed
// package's check needs to know: every menu and action text with a Chinese character is laid out
// in the font the window gives it, and a glyph that none of the fonts Qt falls back to has (the
// missing-glyph box) fails it. Prints each text with the faces that drew it; exit status 0 when
// every glyph was found, 1 otherwise. Needs a display or the offscreen platform.
#include "app/main_window.h"
#include "app/modal_window.h"
#include "app/qt_prompts.h"
#include "app/window_fonts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGlyphRun>
#include <QMenuBar>
#include <QRawFont>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextLayout>

#include <cstdio>

namespace {

bool HasChinese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}

// The faces that draw `text` in `font`, or nothing when a glyph is missing from all of them.
std::optional<QStringList> DrawingFaces(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return std::nullopt;
        if (!faces.contains(run.rawFont().familyName()))
            faces << run.rawFont().familyName();
    }
    return faces;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    app::PreferChineseFaces();
    QTemporaryDir folder;
    app::ScopedModalHandler no_splash([](QDialog&) { return int(QDialog::Rejected); });
    desk::TransferRun transfer_run;
    app::MainWindow main_window({}, app::PathFromText(folder.path()), transfer_run);

    int checked = 0;
    int missing = 0;
    for (const QAction* action : main_window.findChildren<QAction*>()) {
        const QString text = action->text().remove(QLatin1Char('&'));
        if (!HasChinese(text))
            continue;
        ++checked;
        const std::optional<QStringList> faces = DrawingFaces(text, main_window.menuBar()->font());
        if (!faces)
            ++missing;
        std::printf("%s: %s\n", text.toUtf8().constData(),
                    faces ? faces->join(QStringLiteral(", ")).toUtf8().constData()
                          : "MISSING GLYPHS");
    }
    if (checked == 0)
        std::printf("no Chinese text found in the window\n");
    return checked > 0 && missing == 0 ? 0 : 1;
}
