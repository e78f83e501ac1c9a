// The about box and splash.
#include "app/about_box.h"

#include "app/screen_placement.h"
#include "app/window_fonts.h"
#include "app/window_texts.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace app {

AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), splash_timer_(this) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QString::fromUtf8(texts::kAboutCaption));
    setFixedSize(kWidth, kHeight);
    setFont(SongFont(18));
    BuildPanel();

    splash_timer_.setObjectName(QStringLiteral("Timer1"));
    splash_timer_.setInterval(kSplashMilliseconds);
    splash_timer_.setSingleShot(true);
    connect(&splash_timer_, &QTimer::timeout, this, [this] { SplashTimeout(); });

    installEventFilter(this);
    CentreOnScreen(*this);
}

void AboutBox::BuildPanel() {
    raised_panel_ = new QFrame(this);
    raised_panel_->setObjectName(QStringLiteral("Panel1"));
    raised_panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    raised_panel_->setLineWidth(2);
    raised_panel_->setGeometry(0, 0, kWidth, kHeight);
    raised_panel_->installEventFilter(this);

    auto* program_icon = new QLabel(raised_panel_);
    program_icon->setObjectName(QStringLiteral("ProgramIcon"));
    program_icon->setPixmap(QPixmap(QStringLiteral(":/icons/program.png")));
    program_icon->setGeometry(24, 24, 32, 32);
    program_icon->installEventFilter(this);

    auto* logo = new QLabel(raised_panel_);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));
    logo->setGeometry(kWidth - 24 - 64, 24, 64, 64);
    logo->installEventFilter(this);

    AddLabel(QString::fromUtf8(texts::kProductName), 26, 40, 36)
        ->setObjectName(QStringLiteral("ProductName"));
    AddLabel(QString::fromUtf8(texts::kVersionPrefix) + QStringLiteral(STATIONLINK_VERSION), 16, 96,
             24)
        ->setObjectName(QStringLiteral("Version"));
    AddLabel(QString::fromUtf8(texts::kProductPurpose), 20, 132, 30)
        ->setObjectName(QStringLiteral("Purpose"));

    auto* bevel = new QFrame(raised_panel_);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setGeometry(24, 190, kWidth - 48, 2);
    bevel->installEventFilter(this);
}

QLabel* AboutBox::AddLabel(const QString& text, int pixels, int top, int height) {
    auto* label = new QLabel(text, raised_panel_);
    label->setFont(SongFont(pixels));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, top, kWidth, height);
    label->installEventFilter(this);
    return label;
}

void AboutBox::StartSplashTimer() {
    splash_timer_.start();
}

void AboutBox::Dismiss() {
    reject();
}

void AboutBox::SplashTimeout() {
    reject();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        Dismiss();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace app
