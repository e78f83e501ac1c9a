// The main window's commands as data: the menus with their items (caption, shortcut, command)
// and the toolbar's speed buttons (x position, hint, picture, command). Items marked coordinate
// only are disabled, shortcut included, while the text view is shown. The window runs each
// command by its id (MainWindow::RunWindowCommand).
#pragma once

#include <QKeyCombination>

#include <span>

class QIcon;
class QKeyEvent;

namespace app {

// What a menu item or speed button does.
enum class WindowCommand {
    wcNone, // a separator line
    wcNewJob,
    wcOpenJob,
    wcSaveJob,
    wcSaveJobAs,
    wcPrintBook,
    wcImportPointFile,
    wcExportPointFile,
    wcExportToGis,
    wcImportInstrumentFile,
    wcImportGisFile,
    wcExit,
    wcSortRecords,
    wcDeleteRecord,
    wcClearRecords,
    wcUndo,
    wcRedo,
    wcShowPlanView,
    wcFindPoint,
    wcReceiveFromInstrument,
    wcSendToInstrument,
    wcEditUserFormat,
    wcTransformCoordinates,
    wcShowAbout,
};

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
    WindowCommand command;
    Availability availability;
    QKeyCombination second_shortcut = QKeyCombination(Qt::Key_unknown); // another key for it
    // The item whose enabled state this one follows, beside its own availability.
    const char* enabled_with = nullptr;
};

inline constexpr int kSpeedButtonSize = 28;
inline constexpr int kSpeedButtonPicture = 20;

struct SpeedButtonInfo {
    const char* name;
    int x;
    const char* hint;    // "tooltip|status text"
    const char* picture; // a resource; nullptr when `painted` draws it
    WindowCommand command;
    Availability availability;
    int width = kSpeedButtonSize;
    int picture_size = kSpeedButtonPicture;
    QIcon (*painted)() = nullptr;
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
