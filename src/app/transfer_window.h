// The transfer window: one transfer with the instrument in the direction the point
// book's TransferDirection names. A view of the transfer's course: it shows the settings dialog
// and opens the port when the course says, runs the course's session on its link, shows the
// status and the record count, and closes when the course says; received records go straight
// into the point book's lines, and the coordinate flag goes back to the point book.
#pragma once

#include "app/transfer_link.h"
#include "desk/point_book.h"
#include "desk/transfer_course.h"
#include "link/port_settings.h"
#include "link/transfer_fields.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace app {

using TransferRun = desk::TransferRun;
using TransferWindowState = desk::TransferWindowState;

class TransferWindow : public QDialog {
public:
    static constexpr int kWidth = 331;
    static constexpr int kHeight = 153;

    // Copies the book's TransferDirection, CoordinateView and, for a send, its lines. `book` and
    // `run` outlive the window; the link is the serial port until UseLink replaces it.
    TransferWindow(QWidget* owner, desk::PointBook& book, TransferRun& run,
                   std::filesystem::path current_directory,
                   std::filesystem::path program_directory);
    ~TransferWindow() override;

    // Replaces the link; only before the window is shown.
    void UseLink(std::unique_ptr<TransferLink> link);

    // Runs from a zero-delay timer once the window is shown: the settings dialog, the port,
    // then the session. A port that cannot be opened gives the warning box, and the window
    // closes without a transfer.
    void BeginTransfer();
    // The cancel button: the session sees the cancel (at once while it waits for bytes).
    void Cancel();
    // Whether a close request (Alt+F4, reject) is granted: the session's CloseAllowed.
    bool CloseAllowed() const { return course_.CloseAllowed(); }

    // The window's parts (they keep the form's object names: "Label1", "Button1").
    QLabel* StatusLabel() const { return status_label_; }
    QLabel* CountCaption() const { return count_caption_; }
    QLabel* CountLabel() const { return count_label_; }
    QPushButton* CancelButton() const { return cancel_button_; }
    // Under the count during a send: the lines accepted against the lines to send.
    QProgressBar* SendProgress() const { return send_progress_; }
    // The port's settings: the designed defaults, then what the settings dialog left.
    const instrument_link::PortSettings& Port() const { return port_; }

    TransferWindowState State() const { return course_.State(); }
    // The running or ended session's fields; nothing before a session starts.
    const instrument_link::TransferFields* Fields() const;
    // How the session closed, once it has.
    const std::optional<instrument_link::LinkClose>& Closing() const { return course_.Closing(); }
    bool CoordinateFlag() const { return course_.CoordinateFlag(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every close request (CancelButton's own close, Alt+F4, the dialog's reject) comes here.
    void reject() override;

private:
    void BuildForm();
    // Carries out what the course asks for, shows its status and count, and arms its wait.
    void FollowCourse();
    // Says that stored records are not safe from a crash, and why.
    void ShowJournalFailure(const char* what, const common::Error& error);

    desk::PointBook& book_;
    std::filesystem::path current_directory_;
    std::filesystem::path program_directory_;
    instrument_link::PortSettings port_;
    bool show_started_ = false;
    // The wait the link was last asked for and still pending, so that each deadline is armed
    // once while it waits.
    std::optional<instrument_link::LinkTime> armed_deadline_;

    // Why the book's download journal could not be made, said before the port is opened.
    common::Status journal_not_started_;
    desk::TransferCourse course_;
    // Declared after the course: it goes first, so no session is driven while destroyed.
    std::unique_ptr<TransferLink> link_;

    QLabel* status_label_ = nullptr;
    QLabel* count_caption_ = nullptr;
    QLabel* count_label_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QProgressBar* send_progress_ = nullptr;
};

// Where a download's journal goes: the user's data folder, else the temporary folder.
std::vector<std::filesystem::path> DownloadRecoveryFolders();

// Receive's and Send's transfer: a TransferWindow over `book`, owned by `owner`, shown through
// ExecModal and destroyed when it closes. `run` is the application's; `settings_folder` stands
// for the program's directory in the settings file's rules.
void ShowTransferWindow(QWidget& owner, desk::PointBook& book, TransferRun& run,
                        const std::filesystem::path& settings_folder);

} // namespace app
