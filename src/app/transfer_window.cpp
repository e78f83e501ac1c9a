// The transfer window: its form, the course of one transfer, cancelling and closing.
#include "app/transfer_window.h"

#include "app/content_text.h"
#include "app/modal_window.h"
#include "app/qt_prompts.h"
#include "app/screen_placement.h"
#include "app/settings_dialog.h"
#include "app/window_fonts.h"
#include "app/window_texts.h"
#include "common/open_file.h"
#include "desk/recovered_download.h"
#include "link/serial/port_configuration.h"
#include "link/serial/serial_port_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <system_error>
#include <utility>

namespace app {
namespace {

namespace il = instrument_link;

std::filesystem::path CurrentDirectory() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
}

// The course's request for the book, with the window's decoder for a refused point's name.
desk::TransferRequest MakeRequest(desk::PointBook& book,
                                  std::function<void(const common::Error&)> journal_failed) {
    desk::TransferRequest request = desk::RequestFor(book, std::move(journal_failed));
    request.decode_content = [](std::string_view content) {
        return DecodeContent(content).toStdString();
    };
    return request;
}

// Which port, why, and for missing rights the group to join.
std::string PortFailureDetail(const common::Error& error) {
    std::string detail =
        texts::kPortNamePrefix + common::Utf8FromPath(error.file) + "：" + error.reason;
    if (error.operation == il::kPortAccessDenied)
        detail += std::string("\n") + texts::kPortAccessHint;
    return detail;
}

} // namespace

std::vector<std::filesystem::path> DownloadRecoveryFolders() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return common::RecoveryFolders(data.isEmpty() ? std::filesystem::path()
                                                  : PathFromText(data) / "stationlink");
}

TransferWindow::TransferWindow(QWidget* owner, desk::PointBook& book, TransferRun& run,
                               std::filesystem::path current_directory,
                               std::filesystem::path program_directory)
    : QDialog(owner), book_(book), current_directory_(std::move(current_directory)),
      program_directory_(std::move(program_directory)),
      course_(run, MakeRequest(book, [this](const common::Error& error) {
                  // Said once the session's step is over: no box opens inside the port's handler.
                  QTimer::singleShot(0, this, [this, error] {
                      ShowJournalFailure(texts::kJournalWriteFailure, error);
                  });
              })) {
    if (book.job.transfer_direction == desk::TransferDirection::tdReceive) {
        journal_not_started_ = book.download.Start(
            DownloadRecoveryFolders(), desk::kDownloadJournalStem, desk::kDownloadJournalExtension);
    }
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(Utf8(texts::kTransferCaption));
    // No border icons: no system menu, no close box; above every other window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setFont(SongFont(15));
    setFixedSize(kWidth, kHeight);
    BuildForm();
    UseLink(std::make_unique<SerialTransferLink>());
    CentreOnScreen(*this);
}

TransferWindow::~TransferWindow() {
    if (link_)
        link_->Close();
    // The records are in the book now, guarded by the save-changes question; their journal
    // stays until they are saved or dropped.
    book_.download.TransferEnded();
}

void TransferWindow::BuildForm() {
    status_label_ = new QLabel(Utf8(il::kStatusTransferring), this);
    status_label_->setObjectName(QStringLiteral("Label1"));
    status_label_->setGeometry(16, 20, 299, 24);
    status_label_->setAlignment(Qt::AlignCenter);

    count_caption_ = new QLabel(Utf8(texts::kRecordCountCaption), this);
    count_caption_->setObjectName(QStringLiteral("Label2"));
    count_caption_->setGeometry(64, 58, 110, 24);

    count_label_ = new QLabel(QStringLiteral("0"), this);
    count_label_->setObjectName(QStringLiteral("Label3"));
    count_label_->setGeometry(184, 58, 80, 24);

    // A send knows its whole: how far it has got shows under the count.
    send_progress_ = new QProgressBar(this);
    send_progress_->setObjectName(QStringLiteral("ProgressBar1"));
    send_progress_->setGeometry(64, 84, 200, 10);
    send_progress_->setTextVisible(false);
    send_progress_->setRange(0, std::max(course_.LinesToSend(), 1));
    send_progress_->setValue(0);
    send_progress_->setVisible(course_.LinesToSend() > 0);

    cancel_button_ = new QPushButton(Utf8(texts::kCancelCaption), this);
    cancel_button_->setObjectName(QStringLiteral("Button1"));
    cancel_button_->setGeometry(122, 100, 88, 30);
    connect(cancel_button_, &QPushButton::clicked, this, [this] { Cancel(); });
}

void TransferWindow::UseLink(std::unique_ptr<TransferLink> link) {
    link_ = std::move(link);
    link_->SetEvents({[this] { FollowCourse(); },
                      [this](const il::LinkClose&) {
                          course_.SessionClosed(link_->Now());
                          FollowCourse();
                      }});
}

const il::TransferFields* TransferWindow::Fields() const {
    const il::TransferSession* session = course_.Session();
    return session ? &session->Fields() : nullptr;
}

void TransferWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (show_started_)
        return;
    show_started_ = true;
    // The transfer starts once the window is on screen, never inside the show itself.
    QTimer::singleShot(0, this, [this] { BeginTransfer(); });
}

void TransferWindow::BeginTransfer() {
    if (!course_.Show(link_->Now()))
        return;
    if (journal_not_started_)
        ShowJournalFailure(texts::kJournalNotStarted, *journal_not_started_);
    port_ = ChoosePortSettings(*this, port_, current_directory_, program_directory_,
                               il::ListSerialPorts());
    if (common::Status opened = link_->Open(port_)) {
        ShowMessageBox(this,
                       {texts::kPortOpenFailure, desk::kTitleWarning, desk::MessageIcon::miWarning,
                        desk::MessageButtons::mbOk},
                       PortFailureDetail(*opened));
        course_.PortFailed(link_->Now());
    } else {
        course_.PortOpened(link_->Now());
    }
    FollowCourse();
}

void TransferWindow::ShowJournalFailure(const char* what, const common::Error& error) {
    ShowMessageBox(this, {std::string(what) + "\n" + error.Message(), desk::kTitleWarning,
                          desk::MessageIcon::miWarning, desk::MessageButtons::mbOk});
}

void TransferWindow::Cancel() {
    course_.PressCancel(link_->Now());
    FollowCourse();
}

void TransferWindow::reject() {
    // A granted request ends the session the way the cancel button does; the window then
    // closes when the session has.
    course_.RequestClose(link_->Now());
    FollowCourse();
}

void TransferWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // Esc does nothing here
        return;
    }
    QDialog::keyPressEvent(event);
}

void TransferWindow::FollowCourse() {
    for (const desk::CourseAction& action : course_.TakeActions()) {
        switch (action.kind) {
        case desk::CourseActionKind::caRunSession:
            link_->Run(*course_.Session());
            break;
        case desk::CourseActionKind::caPressCancel:
            link_->PressCancel();
            break;
        case desk::CourseActionKind::caCloseWindow:
            book_.job.coordinate_view = action.coordinate_flag;
            done(QDialog::Rejected);
            return;
        }
    }
    count_label_->setText(QString::number(course_.RecordCount()));
    send_progress_->setValue(std::min(course_.RecordCount(), send_progress_->maximum()));
    status_label_->setText(QString::fromStdString(course_.StatusText()));
    // Once the cancel has gone, the window only waits for the transfer to close.
    cancel_button_->setEnabled(!course_.CancelSent());
    std::optional<il::LinkTime> deadline = course_.NextDeadline();
    if (deadline == armed_deadline_)
        return;
    armed_deadline_ = deadline;
    if (!deadline)
        return;
    update(); // the last status and count paint while the window waits
    link_->StartWait(*deadline - link_->Now(), [this] {
        // A system timer may end a wait a little before its time on the link's clock; the
        // course then keeps the same deadline, which has to be armed again for what is left.
        armed_deadline_.reset();
        course_.HandleDeadline(link_->Now());
        FollowCourse();
    });
}

void ShowTransferWindow(QWidget& owner, desk::PointBook& book, TransferRun& run,
                        const std::filesystem::path& settings_folder) {
    TransferWindow transfer_window(&owner, book, run, CurrentDirectory(), settings_folder);
    ExecModal(transfer_window);
}

} // namespace app
