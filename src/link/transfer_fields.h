// The state of one transfer as plain data: the protocol state, the transfer window's fields and
// the status texts a transfer ends with. The window only displays these; the sessions alone
// change them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace instrument_link {

// The numbered states are the transfer window's; lsReadBody and lsPause stand for the blocking
// body read and the fixed pauses, during which no receive-character event is handled.
enum class LinkState {
    lsIdle = 0,            // no byte expected: not started, a step running, or ended
    lsAwaitHeader = 1,     // receive: a record header byte or LINK_END
    lsAwaitPollAnswer = 3, // send: the instrument's answer to a poll
    lsAwaitEcho = 4,       // send: the instrument's checksum echo of a frame
    lsReadBody = 5,        // receive: a record body and its checksum are being read
    lsPause = 6,           // send: the pause after a negative answer
};

struct TransferFields {
    LinkState State = LinkState::lsIdle;
    bool CloseAllowed = false;   // false while a body is read or a frame is built and written
    bool CoordinateFlag = false; // coordinate records (true) or measurement text (false)
    int RxCount = 0;             // bytes queued when the last receive-character event was handled
    int RecordCount = 0;         // records transferred: the window's count
    int SendIndex = 0;           // send: the line to send next
    bool CancelRequested = false;
    std::uint8_t PollByte = 0; // send: the byte the poll timer writes
    std::string StatusText;    // the window's status line (UTF-8), but see PointNotSendableStatus
};

// The transfer window's status texts (UTF-8), shown on its status line.
inline constexpr const char* kStatusTransferring = "正在与全站仪转输数据，请稍候...";
inline constexpr const char* kStatusReceiveEnded = "数据转输终止!";
inline constexpr const char* kStatusSendComplete = "数据传输结束!";
inline constexpr const char* kStatusLineError = "通讯错误!请重新连接！";
// A line that no coordinate frame can carry: "点号 <name> 坐标超出范围，无法发送！". The name is
// content (GB2312) that only the window decodes, so the session leaves this status to it (the
// close names the point) and StatusText keeps its text.
inline constexpr const char* kStatusPointNotSendableBefore = "点号 ";
inline constexpr const char* kStatusPointNotSendableAfter = " 坐标超出范围，无法发送！";
// The status for a refused point whose name, decoded to UTF-8, is `point_name`.
inline std::string PointNotSendableStatus(std::string_view point_name) {
    return kStatusPointNotSendableBefore + std::string(point_name) + kStatusPointNotSendableAfter;
}

} // namespace instrument_link
