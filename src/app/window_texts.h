// Every fixed text the main window, the transfer window and the about box show of their own, in
// one place: menu captions with their spacing, the hints of the toolbar (tooltip before "|",
// status text after it), the transfer window's captions, the about box and the window's own
// questions. UTF-8; the core hands out the rest (the transfer's status texts among them).
#pragma once

namespace app::texts {

inline constexpr char kMenuJob[] = "文  件";
inline constexpr char kMenuJobNew[] = "新    建 ";
inline constexpr char kMenuJobOpen[] = "打    开";
inline constexpr char kMenuJobSave[] = "保    存";
inline constexpr char kMenuJobSaveAs[] = "另 存 为";
inline constexpr char kMenuJobPrint[] = "打    印";
inline constexpr char kMenuJobImport[] = "导    入";
inline constexpr char kMenuJobExport[] = "导    出";
inline constexpr char kMenuJobExit[] = "退    出";
// Beside the described menu: other instruments' files.
inline constexpr char kMenuInstrumentImport[] = "从其他仪器导入…";
inline constexpr char kMenuGisExport[] = "导出到GIS/CAD…";
inline constexpr char kMenuGisImport[] = "从CAD/GIS导入…";
inline constexpr char kMenuRecord[] = "记  录";
inline constexpr char kMenuSortRec[] = "整   理";
inline constexpr char kMenuDelRec[] = "删   除";
inline constexpr char kMenuClearRec[] = "清   空";
// Undo and redo; their captions then name the change they would take back or do again.
inline constexpr char kMenuUndo[] = "撤销";
inline constexpr char kMenuRedo[] = "重做";
inline constexpr char kMenuPlanView[] = "平 面 图";
inline constexpr char kMenuComm[] = "通  讯";
inline constexpr char kMenuReceive[] = "接 收 ";
inline constexpr char kMenuSend[] = "发 送 ";
inline constexpr char kMenuTools[] = "工  具";
inline constexpr char kMenuDefDataForm[] = "自定义导出数据格式";
// Beside the described items of the tools menu.
inline constexpr char kMenuCoordinateTransform[] = "坐标转换…";
inline constexpr char kMenuHelp[] = "帮  助";
inline constexpr char kHelpAbout[] = "关    于";

inline constexpr char kHintNew[] = "新建|新建工作文件";
inline constexpr char kHintSave[] = "保存|工作文件存盘";
inline constexpr char kHintOpen[] = "打开|打开一个工作文件";
inline constexpr char kHintPrint[] = "打印|打印工作文件";
inline constexpr char kHintSort[] = "整理|整理刷新点号记录";
inline constexpr char kHintDel[] = "删除|删除一条点号记录";
inline constexpr char kHintClear[] = "清空|清空所有点号记录";
inline constexpr char kHintFind[] = "查找|根据点号名查找点号";
inline constexpr char kHintImport[] = "接收|从全站仪输入文件";
inline constexpr char kHintExport[] = "发送|向全站仪输出文件";
inline constexpr char kHintSearchBox[] = "键入点号名搜索";
inline constexpr char kHintPlanView[] = "平面图|在平面图上查看点位";

// The transfer window: its caption, the count's caption, the cancel button and the warning when the
// port cannot be opened.
inline constexpr char kTransferCaption[] = "数据传输";
inline constexpr char kRecordCountCaption[] = "已传输记录数";
inline constexpr char kCancelCaption[] = "取 消";
inline constexpr char kPortOpenFailure[] = "无法打开串口！程序无法正常运行！";
// Under the warning: the port's name and the system's reason, and when the rights are
// missing, what the user can do.
inline constexpr char kPortNamePrefix[] = "串口 ";
inline constexpr char kPortAccessHint[] =
    "请把当前用户加入拥有该设备的用户组（例如 dialout），重新登录后再试。";
// The download journal could not be made, or a write to it failed: received records are then
// not safe from a crash until they are saved.
inline constexpr char kJournalNotStarted[] =
    "无法建立接收记录的恢复文件，程序意外退出时接收的记录将丢失，请及时保存。";
inline constexpr char kJournalWriteFailure[] =
    "接收的记录无法写入恢复文件，程序意外退出时接收的记录将丢失，请及时保存。";

// The about box.
inline constexpr char kAboutCaption[] = "关于";
inline constexpr char kProductName[] = "StationLink";
inline constexpr char kVersionPrefix[] = "版本 ";
inline constexpr char kProductPurpose[] = "全站仪数据通讯";

// The title of the error box.
inline constexpr char kProgramName[] = "StationLink";

// The save dialog's question before it replaces a file; %1 is the file name.
inline constexpr char kOverwriteQuestion[] = "文件“%1”已存在。\n要替换它吗？";

} // namespace app::texts
