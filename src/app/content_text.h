// Conversion between the point book's content bytes (GB2312, GBK read alike) and the text the
// widgets show, and of the program's own UTF-8 texts. Only the window converts: the core keeps
// content as bytes and never decodes it.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace app {

// The codec name Qt knows for a superset of GB2312 and GBK.
inline constexpr const char* kContentCodec = "GB18030";

// True when this Qt can convert content at all (it needs its ICU support).
bool ContentCodecIsAvailable();

// The text of content bytes; bytes that do not decode show as U+FFFD replacement marks.
QString DecodeContent(std::string_view bytes);

// The content bytes of a text typed or pasted by the user.
std::string EncodeContent(const QString& text);

// The program's own UTF-8 texts (captions, messages, file names) as Qt holds them.
inline QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace app
