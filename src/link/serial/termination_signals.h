// SIGINT and SIGTERM delivered on the event loop: the command-line tool cancels a transfer the
// way the cancel button does, instead of dying with the port half-used.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace instrument_link {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Catches SIGINT and SIGTERM for the rest of the process (one object per process).
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // A signal arrived (its number); emitted on the event loop, once per signal.
    void Received(int signal_number);

private:
    void Deliver();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace instrument_link
