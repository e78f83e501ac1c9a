// GB2312 content to and from the widgets' text, through Qt's converters.
#include "app/content_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace app {
namespace {

// Stateless: every call converts a whole text, and a cut-off character never leaks into the
// next one.
QStringDecoder& Decoder() {
    static QStringDecoder decoder(kContentCodec, QStringConverter::Flag::Stateless);
    return decoder;
}

QStringEncoder& Encoder() {
    static QStringEncoder encoder(kContentCodec, QStringConverter::Flag::Stateless);
    return encoder;
}

} // namespace

bool ContentCodecIsAvailable() {
    return Decoder().isValid() && Encoder().isValid();
}

QString DecodeContent(std::string_view bytes) {
    // A lead byte at the very end would wait for its partner and vanish: a line end after the
    // text makes it a broken character, shown as a mark, and is taken off again.
    std::string guarded(bytes);
    guarded += '\n';
    QString text = Decoder().decode(QByteArrayView(guarded.data(), qsizetype(guarded.size())));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

std::string EncodeContent(const QString& text) {
    const QByteArray bytes = Encoder().encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace app
