// The transfer window's link over the serial driver.
#include "app/transfer_link.h"

#include <algorithm>
#include <utility>

namespace app {

void TransferLink::ReportFieldsChanged() const {
    if (events_.FieldsChanged)
        events_.FieldsChanged();
}

void TransferLink::ReportSessionClosed(const instrument_link::LinkClose& close) const {
    if (events_.SessionClosed)
        events_.SessionClosed(close);
}

SerialTransferLink::SerialTransferLink() {
    QObject::connect(&driver_, &instrument_link::SerialDriver::FieldsChanged, &driver_,
                     [this] { ReportFieldsChanged(); });
    QObject::connect(
        &driver_, &instrument_link::SerialDriver::SessionClosed, &driver_,
        [this](const instrument_link::LinkClose& close) { ReportSessionClosed(close); });
    wait_timer_.setSingleShot(true);
    wait_timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wait_timer_, &QTimer::timeout, &wait_timer_, [this] {
        // Windows' timers may fire before their time on the steady clock: the rest is waited.
        const instrument_link::LinkTime left = wait_due_ - clock_.Now();
        if (left.count() > 0) {
            wait_timer_.start(left);
            return;
        }
        if (std::function<void()> done = std::exchange(wait_done_, {}))
            done();
    });
}

SerialTransferLink::~SerialTransferLink() {
    wait_timer_.stop();
    driver_.Close();
}

common::Status SerialTransferLink::Open(const instrument_link::PortSettings& settings) {
    return driver_.Open(settings);
}

void SerialTransferLink::Run(instrument_link::TransferSession& session) {
    driver_.Run(session);
}

void SerialTransferLink::PressCancel() {
    driver_.PressCancel();
}

void SerialTransferLink::StartWait(instrument_link::LinkTime wait, std::function<void()> done) {
    wait_done_ = std::move(done);
    wait_due_ = clock_.Now() + wait;
    wait_timer_.start(std::max(wait, instrument_link::LinkTime{0}));
}

void SerialTransferLink::Close() {
    driver_.Close();
}

} // namespace app
