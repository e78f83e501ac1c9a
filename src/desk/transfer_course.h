// The course of one transfer as the transfer window goes through it, without I/O and without a
// clock: the settings and the port, the session's run, the final status held, the window's own
// close wait, and the coordinate flag handed back as the window closes. Driven like the
// sessions: fed events with the current time, asked for its next deadline (HandleDeadline once
// it has passed) and drained for what the window is to do. It owns the session; the window's
// link drives it.
#pragma once

#include "desk/point_book.h"
#include "link/link_action.h"
#include "link/record_sink.h"
#include "link/transfer_session.h"
#include "link/transfer_unit.h"
#include "measure/raw_conversion.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

using instrument_link::LinkTime;

// The transfer window's wait as it closes, after the final status has been held.
inline constexpr instrument_link::LinkTime kWindowCloseWait{2000};

// What every transfer of a program run shares: the record buffer and the raw conversion's
// units. The application keeps one for the whole run; a test makes its own.
struct TransferRun {
    instrument_link::TransferUnit Unit;
    measure::RawUnits Units;
};

// The transfer window's states, in the order a transfer goes through them.
enum class TransferWindowState {
    twCreated,  // not shown yet
    twStarting, // the settings dialog, the port
    twRunning,  // the session runs; the cancel button and close requests reach it
    twHolding,  // the final status is held before the window closes
    twClosing,  // the window's close wait
    twClosed,   // the flag is handed back and the window gone
};

struct TransferRequest {
    desk::TransferDirection direction = desk::TransferDirection::tdReceive;
    // The main window's CoordinateView when the window was made: the flag until a session
    // changes it, and what a send hands back.
    bool coordinate_view = true;
    std::vector<std::string> lines;   // a send's point lines (content bytes)
    instrument_link::RecordSink sink; // where a receive's records go
    // The text (UTF-8) of content bytes, for the status that names a refused point.
    std::function<std::string(std::string_view content)> decode_content;
};

// The request for a transfer of `book` in its TransferDirection: its CoordinateView, a send's
// lines, and a receive's records appended to its lines as each is stored. A record that brings
// lines marks the job modified, so that nothing received is closed, replaced or overwritten
// without the save-changes question, however the transfer ends; one that stores nothing leaves
// the flag as it was. Each record's lines also go to the book's download journal before the
// instrument is told they are kept; `journal_failed` hears the first write that fails. The
// decoder is left to the caller. `book` outlives the transfer.
TransferRequest RequestFor(desk::PointBook& book,
                           std::function<void(const common::Error&)> journal_failed = {});

enum class CourseActionKind {
    caRunSession,  // run Session() on the open port
    caPressCancel, // hand the cancel to the session's driver
    caCloseWindow, // hand coordinate_flag back to the main window and close
};

struct CourseAction {
    CourseActionKind kind = CourseActionKind::caRunSession;
    bool coordinate_flag = false; // caCloseWindow
};

class TransferCourse {
public:
    // `run` belongs to the application and outlives the course.
    TransferCourse(TransferRun& run, TransferRequest request);

    // The window is shown: the settings dialog and the port come next. Answers false, doing
    // nothing, unless the course has just been created.
    bool Show(instrument_link::LinkTime now);
    // The port is open: the session for the request's direction is made and runs.
    void PortOpened(instrument_link::LinkTime now);
    // The port cannot be opened (the window has shown its warning): the window closes after its
    // close wait, without a transfer.
    void PortFailed(instrument_link::LinkTime now);
    // The session has closed (its driver closed the port): its final status is held for the
    // close's hold, then the window's close wait follows.
    void SessionClosed(instrument_link::LinkTime now);
    // The cancel button: reaches the session while it runs, and nothing else.
    void PressCancel(instrument_link::LinkTime now);
    // A close request (Alt+F4, Esc's reject): granted only while CloseAllowed, and then ends
    // the session the way the cancel button does.
    void RequestClose(instrument_link::LinkTime now);
    // Ends the hold or the close wait once its time has come.
    void HandleDeadline(instrument_link::LinkTime now);
    // The end of the hold or of the close wait; nothing otherwise.
    std::optional<instrument_link::LinkTime> NextDeadline() const;
    // What the window is to do since the last call, oldest first.
    std::vector<CourseAction> TakeActions();

    TransferWindowState State() const { return state_; }
    // The answer to a close request: a running session that lets the window close.
    bool CloseAllowed() const;
    // The session once the port is open; nothing before.
    instrument_link::TransferSession* Session() { return session_.get(); }
    const instrument_link::TransferSession* Session() const { return session_.get(); }
    // How the session closed, once it has.
    const std::optional<instrument_link::LinkClose>& Closing() const { return closing_; }
    // The window's status text (UTF-8) and record count.
    const std::string& StatusText() const { return status_text_; }
    int RecordCount() const;
    // What the window hands back as it closes.
    bool CoordinateFlag() const;
    // A send's number of lines, the whole its count goes towards; 0 for a receive.
    int LinesToSend() const { return lines_to_send_; }
    // Whether the cancel (the button or a granted close request) has gone to the session: the
    // window then only waits for it to close, and the button has nothing more to do.
    bool CancelSent() const { return cancel_sent_; }

private:
    void StartCloseWait(instrument_link::LinkTime now);
    void SendCancel();
    void Act(CourseActionKind kind);

    TransferRun& run_;
    TransferRequest request_;
    TransferWindowState state_ = TransferWindowState::twCreated;
    std::unique_ptr<instrument_link::TransferSession> session_;
    std::optional<instrument_link::LinkClose> closing_;
    std::string status_text_;
    int lines_to_send_ = 0;
    bool cancel_sent_ = false;
    instrument_link::LinkTime deadline_{0}; // while holding or closing
    std::vector<CourseAction> actions_;
};

} // namespace desk
