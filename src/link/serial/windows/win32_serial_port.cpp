// The serial port on the Win32 calls, without overlapped I/O: the port is opened for plain
// synchronous I/O, its read timeouts make ReadFile answer at once with what has arrived, and a
// timer on the caller's event loop polls it, as the driver's own deadline timer runs there.
// Qt Serial Port's overlapped reads and event waits are not used: a serial driver that serves
// them synchronously (Wine's does) never lets its open return.
#include "link/serial/serial_port.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <windows.h>

#include <thread>
#include <utility>

namespace instrument_link {

namespace {

// How often arrivals are looked for: a protocol turn waits at most this long for its bytes,
// well within every answer time of the instrument.
constexpr int kPollMilliseconds = 5;

// Writes complete when the device has taken the bytes, within the driver's write timeout of
// a second plus a tenth per byte.
constexpr COMMTIMEOUTS kTimeouts{
    .ReadIntervalTimeout = MAXDWORD, // with both totals 0: return at once with what is there
    .ReadTotalTimeoutMultiplier = 0,
    .ReadTotalTimeoutConstant = 0,
    .WriteTotalTimeoutMultiplier = 100,
    .WriteTotalTimeoutConstant = 1000,
};

std::wstring DevicePath(const std::string& device) {
    const std::string path = device.rfind("\\\\", 0) == 0 ? device : "\\\\.\\" + device;
    return QString::fromStdString(path).toStdWString();
}

QSerialPort::SerialPortError OpenErrorKind(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return QSerialPort::DeviceNotFoundError;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return QSerialPort::PermissionError;
    default:
        return QSerialPort::OpenError;
    }
}

BYTE ByteSize(DataBits bits) {
    switch (bits) {
    case DataBits::dbFive:
        return 5;
    case DataBits::dbSix:
        return 6;
    case DataBits::dbSeven:
        return 7;
    case DataBits::dbEight:
        break;
    }
    return 8;
}

BYTE ParityCode(Parity parity) {
    switch (parity) {
    case Parity::prOdd:
        return ODDPARITY;
    case Parity::prEven:
        return EVENPARITY;
    case Parity::prMark:
        return MARKPARITY;
    case Parity::prSpace:
        return SPACEPARITY;
    case Parity::prNone:
        break;
    }
    return NOPARITY;
}

BYTE StopBitsCode(StopBits bits) {
    switch (bits) {
    case StopBits::sbOneAndHalf:
        return ONE5STOPBITS;
    case StopBits::sbTwo:
        return TWOSTOPBITS;
    case StopBits::sbOne:
        break;
    }
    return ONESTOPBIT;
}

struct RtsSetting {
    DWORD control;
    const char* what;
};

RtsSetting RtsCode(RtsControl control) {
    switch (control) {
    case RtsControl::rcEnable:
        return {RTS_CONTROL_ENABLE, "RTS on"};
    case RtsControl::rcHandshake:
        return {RTS_CONTROL_HANDSHAKE, "RTS handshake"};
    case RtsControl::rcToggle:
        return {RTS_CONTROL_TOGGLE, "RTS toggle"};
    case RtsControl::rcDisable:
        break;
    }
    return {RTS_CONTROL_DISABLE, "RTS off"};
}

// Binary bytes as they come: no end-of-file byte, no replaced or dropped bytes, and a line
// error does not stop the port until it is cleared (the session judges the bytes).
void MakeRaw(DCB& dcb) {
    dcb.fBinary = TRUE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
}

} // namespace

struct SerialPort::Device {
    HANDLE handle = INVALID_HANDLE_VALUE;
    QTimer poll_timer;
    QByteArray arrived;
    QSerialPort::SerialPortError error = QSerialPort::NoError;
    std::string error_string;

    bool Open() const { return handle != INVALID_HANDLE_VALUE; }

    void SetError(QSerialPort::SerialPortError kind, DWORD code) {
        error = kind;
        error_string = qt_error_string(static_cast<int>(code)).toStdString();
    }

    bool StillThere() const {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        return Open() && GetCommState(handle, &dcb);
    }

    // The kind of a failed read or write: a device that no longer answers is gone.
    QSerialPort::SerialPortError FailureKind(QSerialPort::SerialPortError kind) const {
        return StillThere() ? kind : QSerialPort::ResourceError;
    }

    // Appends what has arrived; false (with the error set) when the port failed.
    bool ReadArrived(bool& got) {
        char buffer[4096];
        for (;;) {
            DWORD count = 0;
            if (!ReadFile(handle, buffer, sizeof buffer, &count, nullptr)) {
                const DWORD code = GetLastError();
                SetError(FailureKind(QSerialPort::ReadError), code);
                return false;
            }
            if (count == 0)
                return true;
            arrived.append(buffer, static_cast<qsizetype>(count));
            got = true;
        }
    }

    // Reads what has arrived and clears a line error, which would otherwise hold the port.
    // A device unplugged (or a terminal hung up) may still read as empty; its status cannot be
    // read then.
    bool Poll(bool& got) {
        if (!ReadArrived(got))
            return false;
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(handle, &errors, &status)) {
            SetError(QSerialPort::ResourceError, GetLastError());
            return false;
        }
        return true;
    }

    // Changes one value of the device's settings; a refusal leaves the old ones and is noted.
    template <class Change>
    void Apply(const std::string& what, Change change, std::vector<std::string>& notes) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(handle, &dcb) || (change(dcb), !SetCommState(handle, &dcb)))
            notes.push_back(what + ": " +
                            qt_error_string(static_cast<int>(GetLastError())).toStdString());
    }
};

SerialPort::SerialPort(QObject* parent) : QObject(parent), device_(std::make_unique<Device>()) {
    device_->poll_timer.setInterval(kPollMilliseconds);
    connect(&device_->poll_timer, &QTimer::timeout, this, [this] {
        bool got = false;
        const bool failed = !device_->Poll(got);
        if (failed)
            device_->poll_timer.stop();
        // The bytes that came before the failure come first: the last of them may end the
        // exchange (the instrument's end byte, then it hangs up), and the port closes with it.
        const QPointer<SerialPort> alive(this); // a reader may end with the port's owner
        if (got)
            emit ReadyRead();
        if (failed && alive && device_->Open())
            emit ErrorOccurred(device_->error);
    });
}

SerialPort::~SerialPort() {
    Close();
}

bool SerialPort::Open(const std::string& device) {
    Close();
    const std::wstring path = DevicePath(device);
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        device_->SetError(OpenErrorKind(code), code);
        return false;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts = kTimeouts;
    if (!GetCommState(handle, &dcb) || (MakeRaw(dcb), !SetCommState(handle, &dcb)) ||
        !SetCommTimeouts(handle, &timeouts)) {
        const DWORD code = GetLastError();
        CloseHandle(handle);
        device_->SetError(QSerialPort::OpenError, code);
        return false;
    }
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    device_->handle = handle;
    device_->arrived.clear();
    device_->poll_timer.start();
    return true;
}

void SerialPort::Close() {
    device_->poll_timer.stop();
    device_->arrived.clear();
    if (!device_->Open())
        return;
    CloseHandle(device_->handle);
    device_->handle = INVALID_HANDLE_VALUE;
}

bool SerialPort::IsOpen() const {
    return device_->Open();
}

void SerialPort::Configure(const PortSettings& settings, std::vector<std::string>& notes) {
    Device& port = *device_;
    const int rate = BitsPerSecond(settings);
    port.Apply(
        "baud rate " + std::to_string(rate),
        [rate](DCB& dcb) { dcb.BaudRate = static_cast<DWORD>(rate); }, notes);
    port.Apply(
        std::string("data bits ") + DataBitsWord(settings.Data),
        [&](DCB& dcb) { dcb.ByteSize = ByteSize(settings.Data); }, notes);
    port.Apply(
        std::string("parity ") + ParityWord(settings.ParityBits),
        [&](DCB& dcb) {
            dcb.Parity = ParityCode(settings.ParityBits);
            dcb.fParity = settings.ParityBits != Parity::prNone;
        },
        notes);
    port.Apply(
        std::string("stop bits ") + StopBitsWord(settings.Stop),
        [&](DCB& dcb) { dcb.StopBits = StopBitsCode(settings.Stop); }, notes);
    // The four flow settings are the device's own bits here, each set as it is chosen.
    const FlowSettings& flow = settings.Flow;
    port.Apply(
        std::string("flow control ") + FlowControlWord(SummariseFlow(flow)),
        [&](DCB& dcb) {
            dcb.fOutxCtsFlow = flow.OutCTSFlow;
            dcb.fOutX = flow.XonXoffOut;
            dcb.fInX = flow.XonXoffIn;
        },
        notes);
    port.Apply(
        "DTR off", [](DCB& dcb) { dcb.fDtrControl = DTR_CONTROL_DISABLE; }, notes);
    const RtsSetting rts = RtsCode(flow.ControlRTS);
    port.Apply(
        rts.what, [&](DCB& dcb) { dcb.fRtsControl = rts.control; }, notes);
}

int SerialPort::BaudRate() const {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!device_->Open() || !GetCommState(device_->handle, &dcb))
        return 0;
    return static_cast<int>(dcb.BaudRate);
}

// The poll has read everything the device held before it announced the bytes.
QByteArray SerialPort::ReadAll() {
    return std::exchange(device_->arrived, QByteArray());
}

void SerialPort::Write(std::span<const std::uint8_t> bytes) {
    if (!device_->Open() || bytes.empty())
        return;
    DWORD written = 0;
    const bool done = WriteFile(device_->handle, bytes.data(), static_cast<DWORD>(bytes.size()),
                                &written, nullptr);
    if (done && written == bytes.size()) {
        emit BytesWritten();
        return;
    }
    // A short write is the write timeout passing.
    const DWORD code = done ? ERROR_TIMEOUT : GetLastError();
    device_->SetError(device_->FailureKind(QSerialPort::WriteError), code);
    emit ErrorOccurred(device_->error);
}

std::int64_t SerialPort::BytesToWrite() const {
    return 0; // every write is handed to the system before it returns
}

bool SerialPort::WaitForBytesWritten(int) {
    return false; // nothing waits to be handed over
}

bool SerialPort::WaitForOutputSent(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!device_->Open() || !ClearCommError(device_->handle, &errors, &status) ||
            status.cbOutQue == 0)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SerialPort::Clear(PurgeQueues queues) {
    if (!device_->Open())
        return;
    DWORD flags = 0;
    if (queues != PurgeQueues::pqOutput) {
        flags |= PURGE_RXCLEAR | PURGE_RXABORT;
        device_->arrived.clear();
    }
    if (queues != PurgeQueues::pqInput)
        flags |= PURGE_TXCLEAR | PURGE_TXABORT;
    PurgeComm(device_->handle, flags);
}

QSerialPort::SerialPortError SerialPort::Error() const {
    return device_->error;
}

std::string SerialPort::ErrorString() const {
    return device_->error == QSerialPort::NoError ? std::string("Unknown error")
                                                  : device_->error_string;
}

void SerialPort::ClearError() {
    device_->error = QSerialPort::NoError;
    device_->error_string.clear();
}

bool SerialPort::StillThere() {
    return device_->StillThere();
}

void SerialPort::StopReadNotifications() {
    device_->poll_timer.stop();
}

} // namespace instrument_link
