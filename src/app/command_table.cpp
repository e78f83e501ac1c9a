// The menu and toolbar tables of the main window.
#include "app/command_table.h"

#include "app/plan_view_link.h"
#include "app/window_texts.h"

#include <QKeyEvent>
#include <QString>

namespace app {
namespace {

using enum Availability;
using enum MenuIndex;
using enum WindowCommand;
namespace t = texts;

constexpr QKeyCombination kNone = QKeyCombination(Qt::Key_unknown);
constexpr QKeyCombination Ctrl(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier, key);
}

const MenuInfo kMenus[] = {
    {"JOB", t::kMenuJob, avAlways},   {"MenuRecord", t::kMenuRecord, avCoordinateViewOnly},
    {"COMM", t::kMenuComm, avAlways}, {"MenuTools", t::kMenuTools, avAlways},
    {"HELP", t::kMenuHelp, avAlways},
};

const MenuItemInfo kMenuItems[] = {
    {mnJob, "MenuJobNew", t::kMenuJobNew, Ctrl(Qt::Key_N), wcNewJob, avAlways},
    {mnJob, "MenuJobOpen", t::kMenuJobOpen, Ctrl(Qt::Key_O), wcOpenJob, avAlways},
    {mnJob, "MenuJobSave", t::kMenuJobSave, Ctrl(Qt::Key_S), wcSaveJob, avAlways},
    {mnJob, "MenuJobSaveAs", t::kMenuJobSaveAs, kNone, wcSaveJobAs, avAlways},
    {mnJob, nullptr, nullptr, kNone, wcNone, avAlways}, // separator
    {mnJob, "MenuJobPrint", t::kMenuJobPrint, Ctrl(Qt::Key_P), wcPrintBook, avAlways},
    {mnJob, nullptr, nullptr, kNone, wcNone, avAlways}, // separator
    {mnJob, "MenuJobImport", t::kMenuJobImport, kNone, wcImportPointFile, avCoordinateViewOnly},
    {mnJob, "MenuJobExport", t::kMenuJobExport, kNone, wcExportPointFile, avCoordinateViewOnly},
    // Beside the described items: enabled as the export is.
    {mnJob, "MenuJobGisExport", t::kMenuGisExport, kNone, wcExportToGis, avAlways, kNone,
     "MenuJobExport"},
    {mnJob, "MenuInstrumentImport", t::kMenuInstrumentImport, kNone, wcImportInstrumentFile,
     avCoordinateViewOnly},
    {mnJob, "MenuGisImport", t::kMenuGisImport, kNone, wcImportGisFile, avCoordinateViewOnly},
    {mnJob, nullptr, nullptr, kNone, wcNone, avAlways}, // separator
    {mnJob, "MenuJobExit", t::kMenuJobExit, Ctrl(Qt::Key_X), wcExit, avAlways},
    {mnRecord, "MenuSortRec", t::kMenuSortRec, Ctrl(Qt::Key_U), wcSortRecords,
     avCoordinateViewOnly},
    {mnRecord, "MenuDelRec", t::kMenuDelRec, Ctrl(Qt::Key_E), wcDeleteRecord, avCoordinateViewOnly},
    {mnRecord, "MenuClearRec", t::kMenuClearRec, Ctrl(Qt::Key_L), wcClearRecords,
     avCoordinateViewOnly},
    {mnRecord, nullptr, nullptr, kNone, wcNone, avAlways},
    {mnRecord, "MenuUndo", t::kMenuUndo, Ctrl(Qt::Key_Z), wcUndo, avCoordinateViewOnly},
    {mnRecord, "MenuRedo", t::kMenuRedo, Ctrl(Qt::Key_Y), wcRedo, avCoordinateViewOnly,
     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)},
    {mnRecord, nullptr, nullptr, kNone, wcNone, avAlways},
    {mnRecord, "MenuPlanView", t::kMenuPlanView, QKeyCombination(Qt::Key_F8), wcShowPlanView,
     avAlways},
    {mnComm, "MenuReceive", t::kMenuReceive, QKeyCombination(Qt::Key_F9), wcReceiveFromInstrument,
     avAlways},
    {mnComm, "Menu_Send", t::kMenuSend, QKeyCombination(Qt::Key_F10), wcSendToInstrument,
     avCoordinateViewOnly},
    {mnTools, "MenuDefDataForm", t::kMenuDefDataForm, kNone, wcEditUserFormat, avAlways},
    // After the described item.
    {mnTools, "MenuCoordinateTransform", t::kMenuCoordinateTransform, kNone, wcTransformCoordinates,
     avCoordinateViewOnly},
    {mnHelp, "HelpAbout", t::kHelpAbout, kNone, wcShowAbout, avAlways},
};

const SpeedButtonInfo kSpeedButtons[] = {
    {"Button_New", 10, t::kHintNew, ":/icons/new.png", wcNewJob, avAlways},
    {"Button_Save", 42, t::kHintSave, ":/icons/save.png", wcSaveJob, avAlways},
    {"Button_Open", 74, t::kHintOpen, ":/icons/open.png", wcOpenJob, avAlways},
    {"Button_Print", 106, t::kHintPrint, ":/icons/print.png", wcPrintBook, avAlways},
    {"Button_Sort", 158, t::kHintSort, ":/icons/sort.png", wcSortRecords, avCoordinateViewOnly},
    {"Button_Del", 190, t::kHintDel, ":/icons/delete.png", wcDeleteRecord, avCoordinateViewOnly},
    {"Button_Clear", 222, t::kHintClear, ":/icons/clear.png", wcClearRecords, avCoordinateViewOnly},
    {"Button_Find", 408, t::kHintFind, ":/icons/find.png", wcFindPoint, avCoordinateViewOnly},
    {"Button_Import", 466, t::kHintImport, ":/icons/receive.png", wcReceiveFromInstrument,
     avAlways},
    {"Button_Export", 508, t::kHintExport, ":/icons/send.png", wcSendToInstrument,
     avCoordinateViewOnly},
    // After the last described button, narrower, with a picture of its own drawing.
    {.name = "Button_PlanView",
     .x = 538,
     .hint = t::kHintPlanView,
     .picture = nullptr,
     .command = wcShowPlanView,
     .availability = avAlways,
     .width = 20,
     .picture_size = 16,
     .painted = &PlanViewIcon},
};

const BevelInfo kBevels[] = {{"Bevel2", 145}, {"Bevel4", 263}, {"Bevel5", 452}};

} // namespace

std::span<const MenuInfo> Menus() {
    return kMenus;
}
std::span<const MenuItemInfo> MenuItems() {
    return kMenuItems;
}
std::span<const SpeedButtonInfo> SpeedButtons() {
    return kSpeedButtons;
}
std::span<const BevelInfo> Bevels() {
    return kBevels;
}

bool IsCommandShortcut(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination pressed(modifiers, Qt::Key(event.key()));
    for (const MenuItemInfo& item : MenuItems()) {
        if (item.name && item.shortcut.key() != Qt::Key_unknown && item.shortcut == pressed)
            return true;
        if (item.name && item.second_shortcut.key() != Qt::Key_unknown &&
            item.second_shortcut == pressed)
            return true;
    }
    return false;
}

QString ShortHint(const char* hint) {
    const QString text = QString::fromUtf8(hint);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.left(bar);
}

QString LongHint(const char* hint) {
    const QString text = QString::fromUtf8(hint);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.mid(bar + 1);
}

} // namespace app
