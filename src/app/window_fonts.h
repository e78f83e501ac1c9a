// The fonts of the windows, sized in pixels so that they do not grow with the screen's font
// setting. Each names the face the layout was made for first and close stand-ins after it.
#pragma once

#include <QFont>

namespace app {

// A Song face (宋体) for the window, the grid and the status bar.
QFont SongFont(int pixels);

// A Times face for the text view.
QFont TimesFont(int pixels);

} // namespace app
