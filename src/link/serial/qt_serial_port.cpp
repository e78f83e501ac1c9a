// The serial port on QSerialPort, with the POSIX steps for what it cannot express: the exact
// flow settings, low-latency mode and waiting until output has left.
#include "link/serial/serial_port.h"

#include <QSocketNotifier>

#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#define STATIONLINK_HAS_TERMIOS 1
#endif
#if defined(__linux__)
#include <linux/serial.h>
#endif

namespace instrument_link {

struct SerialPort::Device {
    QSerialPort port;
};

namespace {

QSerialPort::DataBits QtDataBits(DataBits bits) {
    switch (bits) {
    case DataBits::dbFive:
        return QSerialPort::Data5;
    case DataBits::dbSix:
        return QSerialPort::Data6;
    case DataBits::dbSeven:
        return QSerialPort::Data7;
    case DataBits::dbEight:
        break;
    }
    return QSerialPort::Data8;
}

QSerialPort::Parity QtParity(Parity parity) {
    switch (parity) {
    case Parity::prOdd:
        return QSerialPort::OddParity;
    case Parity::prEven:
        return QSerialPort::EvenParity;
    case Parity::prMark:
        return QSerialPort::MarkParity;
    case Parity::prSpace:
        return QSerialPort::SpaceParity;
    case Parity::prNone:
        break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits QtStopBits(StopBits bits) {
    switch (bits) {
    case StopBits::sbOneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case StopBits::sbTwo:
        return QSerialPort::TwoStop;
    case StopBits::sbOne:
        break;
    }
    return QSerialPort::OneStop;
}

// RTS/CTS handshaking covers both RTS handshake and CTS output flow; XON/XOFF covers both
// directions. The closest mode is set through Qt, the exact bits afterwards where possible.
QSerialPort::FlowControl QtFlowControl(const FlowSettings& flow) {
    if (flow.ControlRTS == RtsControl::rcHandshake || flow.OutCTSFlow)
        return QSerialPort::HardwareControl;
    if (flow.XonXoffOut || flow.XonXoffIn)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

QSerialPort::Direction QtDirection(PurgeQueues queues) {
    switch (queues) {
    case PurgeQueues::pqInput:
        return QSerialPort::Input;
    case PurgeQueues::pqOutput:
        return QSerialPort::Output;
    case PurgeQueues::pqBoth:
        break;
    }
    return QSerialPort::AllDirections;
}

// Runs one setter; a refusal becomes a note "<what>: <the port's reason>".
void Apply(QSerialPort& port, bool applied, const std::string& what,
           std::vector<std::string>& notes) {
    if (!applied)
        notes.push_back(what + ": " + port.errorString().toStdString());
    port.clearError();
}

void ApplyExactFlow([[maybe_unused]] QSerialPort& port, const FlowSettings& flow,
                    std::vector<std::string>& notes) {
    const bool hardware = QtFlowControl(flow) == QSerialPort::HardwareControl;
    if (hardware && (flow.ControlRTS != RtsControl::rcHandshake || !flow.OutCTSFlow))
        notes.push_back("flow control: RTS handshake and CTS output flow can only be set "
                        "together; both are on");
#if defined(STATIONLINK_HAS_TERMIOS)
    termios settings{};
    if (::tcgetattr(port.handle(), &settings) != 0) {
        notes.push_back("flow control: cannot read the terminal settings");
        return;
    }
    const termios before = settings;
    // Only XON restarts stopped output (QSerialPort also sets IXANY: any byte would).
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (flow.XonXoffOut)
        settings.c_iflag |= IXON;
    if (flow.XonXoffIn)
        settings.c_iflag |= IXOFF;
    if (hardware)
        settings.c_cflag |= CRTSCTS;
    else
        settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    if ((settings.c_iflag != before.c_iflag || settings.c_cflag != before.c_cflag) &&
        ::tcsetattr(port.handle(), TCSANOW, &settings) != 0)
        notes.push_back("flow control: the terminal refused the XON/XOFF and RTS/CTS settings");
#else
    if ((flow.XonXoffOut != flow.XonXoffIn) || (hardware && (flow.XonXoffOut || flow.XonXoffIn)))
        notes.push_back("flow control: only XON/XOFF in both directions can be set here");
#endif
}

void ApplyControlLines(QSerialPort& port, const FlowSettings& flow,
                       std::vector<std::string>& notes) {
    Apply(port, port.setDataTerminalReady(false), "DTR off", notes);
    switch (flow.ControlRTS) {
    case RtsControl::rcDisable:
        Apply(port, port.setRequestToSend(false), "RTS off", notes);
        break;
    case RtsControl::rcEnable:
        Apply(port, port.setRequestToSend(true), "RTS on", notes);
        break;
    case RtsControl::rcHandshake:
        break; // the handshake drives RTS
    case RtsControl::rcToggle:
        notes.push_back("RTS toggle: not supported, RTS left off");
        Apply(port, port.setRequestToSend(false), "RTS off", notes);
        break;
    }
}

// USB adapters hold received bytes up to 16 ms by default; low-latency mode hands each one on
// at once, which keeps every turn of the protocol short.
void AskForLowLatency(QSerialPort& port, std::vector<std::string>& notes) {
#if defined(__linux__)
    serial_struct serial{};
    if (::ioctl(port.handle(), TIOCGSERIAL, &serial) != 0) {
        notes.push_back("low latency: not available on this device");
        return;
    }
    serial.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(port.handle(), TIOCSSERIAL, &serial) != 0)
        notes.push_back("low latency: refused by the device");
#else
    (void)port;
    (void)notes;
#endif
}

} // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent), device_(std::make_unique<Device>()) {
    QSerialPort& port = device_->port;
    connect(&port, &QSerialPort::readyRead, this, &SerialPort::ReadyRead);
    connect(&port, &QSerialPort::errorOccurred, this, &SerialPort::ErrorOccurred);
    connect(&port, &QSerialPort::bytesWritten, this, &SerialPort::BytesWritten);
}

SerialPort::~SerialPort() {
    if (IsOpen())
        Close();
}

bool SerialPort::Open(const std::string& device) {
    device_->port.setPortName(QString::fromStdString(device));
    return device_->port.open(QIODevice::ReadWrite);
}

// QSerialPort closes the device before it removes its lock file (LCK..<name>). When that close
// is the device's last, as it is for a pseudo-terminal whose other side has gone, the system may
// give the name to a new device at once, and whoever opens that one finds our lock still there
// and is refused. A second descriptor held across the close frees the device after the lock.
void SerialPort::Close() {
    QSerialPort& port = device_->port;
#if defined(STATIONLINK_HAS_TERMIOS)
    const int held = port.isOpen() ? ::fcntl(port.handle(), F_DUPFD_CLOEXEC, 0) : -1;
    port.close();
    if (held >= 0)
        ::close(held);
#else
    port.close();
#endif
}

bool SerialPort::IsOpen() const {
    return device_->port.isOpen();
}

void SerialPort::Configure(const PortSettings& settings, std::vector<std::string>& notes) {
    QSerialPort& port = device_->port;
    const int rate = BitsPerSecond(settings);
    Apply(port, port.setBaudRate(rate), "baud rate " + std::to_string(rate), notes);
    Apply(port, port.setDataBits(QtDataBits(settings.Data)),
          std::string("data bits ") + DataBitsWord(settings.Data), notes);
    Apply(port, port.setParity(QtParity(settings.ParityBits)),
          std::string("parity ") + ParityWord(settings.ParityBits), notes);
    Apply(port, port.setStopBits(QtStopBits(settings.Stop)),
          std::string("stop bits ") + StopBitsWord(settings.Stop), notes);
#if defined(STATIONLINK_HAS_TERMIOS)
    // QSerialPort takes 1.5 here without a word and sends 1; say so.
    if (settings.Stop == StopBits::sbOneAndHalf)
        notes.push_back("stop bits 1.5: not available here, 1 stop bit is sent");
#endif
    Apply(port, port.setFlowControl(QtFlowControl(settings.Flow)),
          std::string("flow control ") + FlowControlWord(SummariseFlow(settings.Flow)), notes);
    ApplyExactFlow(port, settings.Flow, notes);
    ApplyControlLines(port, settings.Flow, notes);
    AskForLowLatency(port, notes);
}

int SerialPort::BaudRate() const {
    return device_->port.baudRate();
}

QByteArray SerialPort::ReadAll() {
    return device_->port.readAll();
}

void SerialPort::Write(std::span<const std::uint8_t> bytes) {
    device_->port.write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qint64>(bytes.size()));
    device_->port.flush();
}

std::int64_t SerialPort::BytesToWrite() const {
    return device_->port.bytesToWrite();
}

bool SerialPort::WaitForBytesWritten(int milliseconds) {
    return device_->port.waitForBytesWritten(milliseconds);
}

bool SerialPort::WaitForOutputSent(std::chrono::milliseconds timeout) {
#if defined(STATIONLINK_HAS_TERMIOS)
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int queued = 0;
        if (::ioctl(device_->port.handle(), TIOCOUTQ, &queued) != 0 || queued <= 0)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
#else
    (void)timeout;
    return true;
#endif
}

void SerialPort::Clear(PurgeQueues queues) {
    device_->port.clear(QtDirection(queues));
}

QSerialPort::SerialPortError SerialPort::Error() const {
    return device_->port.error();
}

std::string SerialPort::ErrorString() const {
    return device_->port.errorString().toStdString();
}

void SerialPort::ClearError() {
    device_->port.clearError();
}

bool SerialPort::StillThere() {
#if defined(STATIONLINK_HAS_TERMIOS)
    termios settings{};
    return device_->port.isOpen() && ::tcgetattr(device_->port.handle(), &settings) == 0;
#else
    return device_->port.isOpen() && device_->port.error() != QSerialPort::ResourceError;
#endif
}

void SerialPort::StopReadNotifications() {
    for (QSocketNotifier* notifier : device_->port.findChildren<QSocketNotifier*>())
        if (notifier->type() == QSocketNotifier::Read)
            notifier->setEnabled(false);
}

} // namespace instrument_link
