// The transfer window: its form, the course of one transfer, cancelling and closing.
#include "app/transfer_window.h"

#include "app/content_text.h"
#include "app/modal_window.h"
#include "app/qt_prompts.h"
#include "app/screen_placement.h"
#include "app/settings_dialog.h"
#include "app/window_fonts.h"
#include "link/serial/serial_port_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <system_error>
#include <utility>

namespace app {
namespace {

namespace il = instrument_link;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

std::filesystem::path CurrentDirectory() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
}

} // namespace

TransferRun& ProgramTransferRun() {
    static TransferRun run;
    return run;
}

QString ClosingStatusText(const il::LinkClose& close, const QString& current) {
    switch (close.reason) {
    case il::CloseReason::crEndByte:
        return Utf8(il::kStatusReceiveEnded);
    case il::CloseReason::crSendComplete:
        return Utf8(il::kStatusSendComplete);
    case il::CloseReason::crLineError:
    case il::CloseReason::crPortFailure:
        return Utf8(il::kStatusLineError);
    case il::CloseReason::crPointNotSendable:
        return Utf8("点号 ") + DecodeContent(close.point_name) + Utf8(" 坐标超出范围，无法发送！");
    case il::CloseReason::crCancelled:
        break;
    }
    return current;
}

TForm2::TForm2(QWidget* owner, pointbook::PointBook& book, TransferRun& run,
               std::filesystem::path current_directory, std::filesystem::path program_directory)
    : QDialog(owner), book_(book), run_(run), current_directory_(std::move(current_directory)),
      program_directory_(std::move(program_directory)), coordinate_flag_(book.CoordinateView()) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(Utf8(il::kTransferCaption));
    // No border icons: no system menu, no close box; above every other window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setFont(SongFont(15));
    setFixedSize(kWidth, kHeight);
    BuildForm();
    UseLink(std::make_unique<SerialTransferLink>());
    CentreOnScreen(*this);
}

TForm2::~TForm2() {
    if (link_)
        link_->Close();
}

void TForm2::BuildForm() {
    label1_ = new QLabel(Utf8(il::kStatusTransferring), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(16, 20, 299, 24);
    label1_->setAlignment(Qt::AlignCenter);

    label2_ = new QLabel(Utf8(il::kRecordCountCaption), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(64, 58, 110, 24);

    label3_ = new QLabel(QStringLiteral("0"), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setGeometry(184, 58, 80, 24);

    button1_ = new QPushButton(Utf8(il::kCancelCaption), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(122, 100, 88, 30);
    connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm2::UseLink(std::unique_ptr<TransferLink> link) {
    link_ = std::move(link);
    link_->SetEvents(
        {[this] { ShowFields(); }, [this](const il::LinkClose& close) { SessionClosed(close); }});
}

const il::TransferFields* TForm2::Fields() const {
    if (receive_)
        return &receive_->Fields();
    if (send_)
        return &send_->Fields();
    return nullptr;
}

bool TForm2::CoordinateFlag() const {
    const il::TransferFields* fields = Fields();
    return fields ? fields->CoordinateFlag : coordinate_flag_;
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (show_started_)
        return;
    show_started_ = true;
    // The transfer starts once the window is on screen, never inside the show itself.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TForm2::FormShow() {
    if (state_ != TransferWindowState::twCreated)
        return;
    state_ = TransferWindowState::twStarting;
    {
        TForm3 form3(this, com_port1_, current_directory_, program_directory_,
                     il::ListSerialPorts());
        ExecModal(form3);
    }
    if (common::Status opened = link_->Open(com_port1_)) {
        ShowMessageBox(this, {il::kPortOpenFailure, pointbook::kTitleWarning,
                              pointbook::MessageIcon::Warning, pointbook::MessageButtons::Ok});
        FormClose();
        return;
    }
    StartSession();
}

void TForm2::StartSession() {
    state_ = TransferWindowState::twRunning;
    if (book_.TransferDirection() == 1) {
        send_.emplace(run_.Unit, book_.Lines(), coordinate_flag_);
        link_->Run(*send_);
        return;
    }
    il::RecordSink sink;
    // Each record reaches the book as it is stored, so what arrived stays after any error.
    sink.AppendLines = [this](int, const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            book_.AppendLine(line);
    };
    receive_.emplace(run_.Unit, run_.Units, std::move(sink), coordinate_flag_);
    link_->Run(*receive_);
}

void TForm2::ShowFields() {
    if (const il::TransferFields* fields = Fields())
        label3_->setText(QString::number(fields->RecordCount));
}

void TForm2::SessionClosed(const il::LinkClose& close) {
    if (state_ != TransferWindowState::twRunning)
        return;
    closing_ = close;
    ShowFields();
    label1_->setText(ClosingStatusText(close, label1_->text()));
    if (close.hold <= il::LinkTime{0}) {
        FormClose();
        return;
    }
    state_ = TransferWindowState::twHolding;
    StartFixedWait(close.hold, [this] { FormClose(); });
}

void TForm2::Button1Click() {
    if (state_ == TransferWindowState::twRunning)
        link_->PressCancel();
}

bool TForm2::FormCloseQuery() const {
    const il::TransferFields* fields = Fields();
    return state_ == TransferWindowState::twRunning && fields && fields->CloseAllowed;
}

void TForm2::reject() {
    // A granted request ends the session the way the cancel button does; the window then
    // closes when the session has.
    if (FormCloseQuery())
        link_->PressCancel();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // Esc does nothing here
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::FormClose() {
    if (state_ == TransferWindowState::twClosing || state_ == TransferWindowState::twClosed)
        return;
    state_ = TransferWindowState::twClosing;
    update(); // the last status and count paint while the window waits
    StartFixedWait(il::kWindowCloseWait, [this] {
        HandBackCoordinateFlag();
        state_ = TransferWindowState::twClosed;
        done(QDialog::Rejected);
    });
}

void TForm2::StartFixedWait(il::LinkTime wait, std::function<void()> then) {
    // Port events wait meanwhile; Button1 and close requests find no running session.
    link_->SetPortEventsPaused(true);
    link_->StartWait(wait, std::move(then));
}

void TForm2::HandBackCoordinateFlag() {
    if (handed_back_)
        return;
    handed_back_ = true;
    book_.SetCoordinateView(CoordinateFlag());
}

void ShowTransferWindow(QWidget& owner, pointbook::PointBook& book) {
    TForm2 form2(&owner, book, ProgramTransferRun(), CurrentDirectory(), book.ProgramFolder());
    ExecModal(form2);
}

} // namespace app
