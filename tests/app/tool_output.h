// Runs a real consumer of the program's output (pdftotext, pdfinfo) and answers what it wrote.
// A Windows test under Wine runs the Linux tool: Wine starts a Linux program, but hands it none
// of a Windows child's pipes and does not wait for it, so there the Linux shell runs the tool,
// its output and exit status go to files, and the file names it is given are made Linux ones.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef _WIN32
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <string>

#include <windows.h>
#endif

namespace testing_support {

// Compatibility normalisation of extracted text: the CJK font maps some ideographs and their
// radicals to one glyph, and extracted text may name the radical.
inline QString ToolText(const QByteArray& output) {
    return QString::fromUtf8(output).normalized(QString::NormalizationForm_KC);
}

#ifdef _WIN32
// One of Wine's own calls, which name a file in both worlds; null on Windows itself.
template <typename Call> Call WineCall(const char* name) {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(kernel, name)))
                  : nullptr;
}

// The Linux name of a Windows file name under Wine; empty elsewhere.
inline QString LinuxFileName(const QString& windows_name) {
    const auto unix_file_name =
        WineCall<char*(__cdecl*)(const wchar_t*)>("wine_get_unix_file_name");
    if (!unix_file_name)
        return {};
    const std::wstring wide = QDir::toNativeSeparators(windows_name).toStdWString();
    char* name = unix_file_name(wide.c_str());
    if (!name)
        return {};
    const QString linux_name = QString::fromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return linux_name;
}

// The Windows name of a Linux file under Wine; empty elsewhere.
inline QString WindowsFileName(const char* linux_name) {
    const auto dos_file_name = WineCall<wchar_t*(__cdecl*)(const char*)>("wine_get_dos_file_name");
    wchar_t* name = dos_file_name ? dos_file_name(linux_name) : nullptr;
    if (!name)
        return {};
    const QString windows_name = QString::fromWCharArray(name);
    HeapFree(GetProcessHeap(), 0, name);
    return windows_name;
}

// Under Wine, the Linux tool's standard output (empty when it failed), once its exit status
// has arrived; nothing on Windows itself.
inline std::optional<QString> RunLinuxTool(const QString& tool, const QStringList& arguments) {
    const QString shell = WindowsFileName("/bin/sh");
    if (shell.isEmpty())
        return std::nullopt;
    const QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("output"));
    QStringList shell_arguments = {
        QStringLiteral("-c"),
        QStringLiteral("\"$@\" > \"$0\"; echo $? > \"$0.part\"; mv \"$0.part\" \"$0.status\""),
        LinuxFileName(output), tool};
    static const QRegularExpression windows_path(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    for (const QString& argument : arguments)
        shell_arguments << (windows_path.match(argument).hasMatch() ? LinuxFileName(argument)
                                                                    : argument);
    if (!QProcess::startDetached(shell, shell_arguments))
        return QString();
    QFile status(output + QStringLiteral(".status"));
    for (const QDeadlineTimer deadline(30000); !status.exists() && !deadline.hasExpired();)
        QThread::msleep(10);
    if (!status.open(QIODevice::ReadOnly) || status.readAll().trimmed() != "0")
        return QString();
    QFile written(output);
    return written.open(QIODevice::ReadOnly) ? ToolText(written.readAll()) : QString();
}
#endif

// The tool's standard output, or empty when it failed.
inline QString RunTool(const QString& tool, const QStringList& arguments) {
#ifdef _WIN32
    if (std::optional<QString> output = RunLinuxTool(tool, arguments))
        return *output;
#endif
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return ToolText(process.readAllStandardOutput());
}

} // namespace testing_support
