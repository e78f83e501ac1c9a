// GB2312 content to and from the widgets' text on Windows. Qt converts encodings other than
// UTF-8 and Latin-1 through ICU there, which the Windows build has not, so the system's code
// pages do it: decoding as the core's GBK reading does (a byte that starts no character shows
// as a replacement mark), encoding as GB18030 (code page 54936) like Qt on Linux, or as GBK
// (code page 936) where the system has no GB18030 (Wine).
#include "app/content_text.h"
#include "exchange/text_encoding.h"

#include <windows.h>

namespace app {
namespace {

std::string WideToCodePage(UINT code_page, const QString& text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(code_page, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, 0, wide, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

bool ContentCodecIsAvailable() {
    return true;
}

QString DecodeContent(std::string_view bytes) {
    return Utf8(exchange::ContentToUtf8(bytes));
}

std::string EncodeContent(const QString& text) {
    if (text.isEmpty())
        return {};
    constexpr UINT kGb18030 = 54936;
    constexpr UINT kGbk = 936;
    std::string bytes = WideToCodePage(kGb18030, text);
    return bytes.empty() ? WideToCodePage(kGbk, text) : bytes;
}

} // namespace app
