// Centring a window on its screen.
#include "app/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace app
