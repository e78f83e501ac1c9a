// The serial device the driver and the instrument runner work on, served on the caller's event
// loop: arrived bytes are announced by ReadyRead, failures by ErrorOccurred with QSerialPort's
// kinds of error. The build chooses one of two implementations: QSerialPort with the POSIX
// steps it has no call for (qt_serial_port.cpp), and on Windows the plain Win32 calls without
// overlapped I/O (windows/win32_serial_port.cpp), which every serial driver serves alike.
#pragma once

#include "link/link_action.h"
#include "link/port_settings.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace instrument_link {

class SerialPort : public QObject {
    Q_OBJECT

public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Opens `device` (a system name: "/dev/ttyUSB0", "COM3") for reading and writing; on
    // failure Error() and ErrorString() say why.
    bool Open(const std::string& device);
    // Closes the port; bytes not yet sent are dropped.
    void Close();
    bool IsOpen() const;

    // Applies baud rate (or the custom rate), data bits, parity, stop bits, the four flow
    // settings, DTR off and RTS as ControlRTS says, one by one, and asks for low-latency mode.
    // Each value the device refuses is appended to `notes` ("<what>: <the port's reason>") and
    // otherwise skipped.
    void Configure(const PortSettings& settings, std::vector<std::string>& notes);
    int BaudRate() const;

    // What has arrived since the last call (empty when nothing has).
    QByteArray ReadAll();
    // Hands `bytes` to the system now, so a later purge of the output queue finds them there.
    void Write(std::span<const std::uint8_t> bytes);
    // Bytes written but not yet taken by the system.
    std::int64_t BytesToWrite() const;
    // Blocks until some of BytesToWrite has been taken, up to `milliseconds`.
    bool WaitForBytesWritten(int milliseconds);
    // Blocks until the bytes handed to the system have left the port, or `timeout` has passed;
    // answers whether they left. Without a way to ask, answers true at once.
    bool WaitForOutputSent(std::chrono::milliseconds timeout);
    // Discards the queued bytes of one direction or both.
    void Clear(PurgeQueues queues);

    QSerialPort::SerialPortError Error() const;
    std::string ErrorString() const;
    void ClearError();

    // Whether the device still answers (its settings can be read): a write the device cannot
    // take now (a stopped or full output queue) is reported as ResourceError too.
    bool StillThere();
    // Stops watching the device for arrivals: one whose reads fail (a hung-up terminal is
    // always "readable") would report the failure again and again.
    void StopReadNotifications();

signals:
    void ReadyRead();
    void ErrorOccurred(QSerialPort::SerialPortError error);
    void BytesWritten();

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

} // namespace instrument_link
