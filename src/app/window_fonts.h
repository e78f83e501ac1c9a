// The fonts of the windows, sized in pixels so that they do not grow with the screen's font
// setting. Each names the face the layout was made for first and close stand-ins after it.
#pragma once

#include <QFont>
#include <QStringList>

namespace app {

// Faces that draw Simplified Chinese in its own glyph forms, best first: Noto Sans CJK SC, the
// WenQuanYi faces, then the first face of the system that holds GB2312 glyphs. Left to itself the
// system falls back to whichever CJK face it ranks first, often a Japanese one.
QStringList ChineseFaces();

// `base` (a desktop font) in its own face for the characters that face has, and in
// ChineseFaces() for the Chinese ones.
QFont WithChineseFaces(const QFont& base);

// Gives the application's fonts, the desktop's default and those it names for kinds of widget
// (menus, message boxes, ...), ChineseFaces() for their Chinese characters.
void PreferChineseFaces();

// A Song face (宋体) for the window, the grid and the status bar.
QFont SongFont(int pixels);

// A Times face for the text view.
QFont TimesFont(int pixels);

// Fixed-pitch faces with GB2312 glyphs in which a double-byte character is two columns wide.
QStringList PrintFaces();

// The printout's font: `base` (the printer's default font, whose size it keeps) in the first of
// `faces` that is installed, else in the first face of the system whose characters line up in
// columns with GB2312 glyphs two columns wide, else in one that lines up Latin text, so names and
// coordinates stand in columns whatever else is installed.
QFont PrintFont(const QFont& base, const QStringList& faces = PrintFaces());

// Whether every Latin character of `font` is as wide as any other and, with `with_chinese`, the
// face holds GB2312 glyphs as wide as two of them, measured rather than taken from the face's
// declared spacing.
bool LinesUpInColumns(const QFont& font, bool with_chinese);

} // namespace app
