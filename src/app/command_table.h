// The main window's commands as data: the menus with their items (caption, shortcut, handler)
// and the toolbar's speed buttons (x position, hint, picture, handler). Items marked coordinate
// only are disabled, shortcut included, while the text view is shown.
#pragma once

#include <QKeyCombination>

#include <span>

class QKeyEvent;

namespace app {

class MainWindow;
using Handler = void (MainWindow::*)();

enum class Availability { avAlways, avCoordinateViewOnly };
// The menus in the order of Menus().
enum class MenuIndex { mnJob, mnRecord, mnComm, mnTools, mnHelp };

struct MenuInfo {
    const char* name; // object name, e.g. "JOB"
    const char* caption;
    Availability availability;
};

struct MenuItemInfo {
    MenuIndex menu;
    const char* name; // object name; nullptr for a separator line
    const char* caption;
    QKeyCombination shortcut; // Qt::Key_unknown for none
    Handler handler;
    Availability availability;
    QKeyCombination second_shortcut = QKeyCombination(Qt::Key_unknown); // another key for it
};

struct SpeedButtonInfo {
    const char* name;
    int x;
    const char* hint; // "tooltip|status text"
    const char* picture;
    Handler handler;
    Availability availability;
};

std::span<const MenuInfo> Menus();
std::span<const MenuItemInfo> MenuItems();
std::span<const SpeedButtonInfo> SpeedButtons();

// The separating bevels of the toolbar and their x positions.
struct BevelInfo {
    const char* name;
    int x;
};
std::span<const BevelInfo> Bevels();

// True when the key event is the shortcut of a menu item; editors leave these to the menu.
bool IsCommandShortcut(const QKeyEvent& event);

// A hint's two parts: before "|" the tooltip, after it the status text; a hint without "|"
// serves as both.
QString ShortHint(const char* hint);
QString LongHint(const char* hint);

} // namespace app
