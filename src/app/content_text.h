// Conversion between the point book's content bytes (GB2312, GBK read alike) and the text the
// widgets show. Only the window converts: the core keeps content as bytes and never decodes it.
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

} // namespace app
