// The menu and toolbar tables of the main window.
#include "app/command_table.h"

#include "app/main_window.h"
#include "app/window_texts.h"

#include <QKeyEvent>
#include <QString>

#include <array>

namespace app {
namespace {

using enum Availability;
using enum MenuIndex;
namespace t = texts;

constexpr QKeyCombination kNone = QKeyCombination(Qt::Key_unknown);
constexpr QKeyCombination Ctrl(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier, key);
}

const std::array<MenuInfo, 5> kMenus = {{
    {"JOB", t::kMenuJob, avAlways},
    {"MenuRecord", t::kMenuRecord, avCoordinateViewOnly},
    {"COMM", t::kMenuComm, avAlways},
    {"MenuTools", t::kMenuTools, avAlways},
    {"HELP", t::kMenuHelp, avAlways},
}};

const std::array<MenuItemInfo, 22> kMenuItems = {{
    {mnJob, "MenuJobNew", t::kMenuJobNew, Ctrl(Qt::Key_N), &MainWindow::NewJob, avAlways},
    {mnJob, "MenuJobOpen", t::kMenuJobOpen, Ctrl(Qt::Key_O), &MainWindow::OpenJob, avAlways},
    {mnJob, "MenuJobSave", t::kMenuJobSave, Ctrl(Qt::Key_S), &MainWindow::SaveJob, avAlways},
    {mnJob, "MenuJobSaveAs", t::kMenuJobSaveAs, kNone, &MainWindow::SaveJobAs, avAlways},
    {mnJob, nullptr, nullptr, kNone, nullptr, avAlways}, // separator
    {mnJob, "MenuJobPrint", t::kMenuJobPrint, Ctrl(Qt::Key_P), &MainWindow::PrintBook, avAlways},
    {mnJob, nullptr, nullptr, kNone, nullptr, avAlways}, // separator
    {mnJob, "MenuJobImport", t::kMenuJobImport, kNone, &MainWindow::ImportPointFile,
     avCoordinateViewOnly},
    {mnJob, "MenuJobExport", t::kMenuJobExport, kNone, &MainWindow::ExportPointFile,
     avCoordinateViewOnly},
    {mnJob, "MenuInstrumentImport", t::kMenuInstrumentImport, kNone,
     &MainWindow::ImportInstrumentFile, avCoordinateViewOnly},
    {mnJob, nullptr, nullptr, kNone, nullptr, avAlways}, // separator
    {mnJob, "MenuJobExit", t::kMenuJobExit, Ctrl(Qt::Key_X), &MainWindow::Exit, avAlways},
    {mnRecord, "MenuSortRec", t::kMenuSortRec, Ctrl(Qt::Key_U), &MainWindow::SortRecords,
     avCoordinateViewOnly},
    {mnRecord, "MenuDelRec", t::kMenuDelRec, Ctrl(Qt::Key_E), &MainWindow::DeleteRecord,
     avCoordinateViewOnly},
    {mnRecord, "MenuClearRec", t::kMenuClearRec, Ctrl(Qt::Key_L), &MainWindow::ClearRecords,
     avCoordinateViewOnly},
    {mnRecord, nullptr, nullptr, kNone, nullptr, avAlways},
    {mnRecord, "MenuUndo", t::kMenuUndo, Ctrl(Qt::Key_Z), &MainWindow::Undo, avCoordinateViewOnly},
    {mnRecord, "MenuRedo", t::kMenuRedo, Ctrl(Qt::Key_Y), &MainWindow::Redo, avCoordinateViewOnly,
     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)},
    {mnComm, "MenuReceive", t::kMenuReceive, QKeyCombination(Qt::Key_F9),
     &MainWindow::ReceiveFromInstrument, avAlways},
    {mnComm, "Menu_Send", t::kMenuSend, QKeyCombination(Qt::Key_F10), &MainWindow::SendToInstrument,
     avCoordinateViewOnly},
    {mnTools, "MenuDefDataForm", t::kMenuDefDataForm, kNone, &MainWindow::EditUserFormat, avAlways},
    {mnHelp, "HelpAbout", t::kHelpAbout, kNone, &MainWindow::ShowAbout, avAlways},
}};

const std::array<SpeedButtonInfo, 10> kSpeedButtons = {{
    {"Button_New", 10, t::kHintNew, ":/icons/new.png", &MainWindow::NewJob, avAlways},
    {"Button_Save", 42, t::kHintSave, ":/icons/save.png", &MainWindow::SaveJob, avAlways},
    {"Button_Open", 74, t::kHintOpen, ":/icons/open.png", &MainWindow::OpenJob, avAlways},
    {"Button_Print", 106, t::kHintPrint, ":/icons/print.png", &MainWindow::PrintBook, avAlways},
    {"Button_Sort", 158, t::kHintSort, ":/icons/sort.png", &MainWindow::SortRecords,
     avCoordinateViewOnly},
    {"Button_Del", 190, t::kHintDel, ":/icons/delete.png", &MainWindow::DeleteRecord,
     avCoordinateViewOnly},
    {"Button_Clear", 222, t::kHintClear, ":/icons/clear.png", &MainWindow::ClearRecords,
     avCoordinateViewOnly},
    {"Button_Find", 408, t::kHintFind, ":/icons/find.png", &MainWindow::FindPoint,
     avCoordinateViewOnly},
    {"Button_Import", 466, t::kHintImport, ":/icons/receive.png",
     &MainWindow::ReceiveFromInstrument, avAlways},
    {"Button_Export", 508, t::kHintExport, ":/icons/send.png", &MainWindow::SendToInstrument,
     avCoordinateViewOnly},
}};

const std::array<BevelInfo, 3> kBevels = {{{"Bevel2", 145}, {"Bevel4", 263}, {"Bevel5", 452}}};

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
