// Font choices with stand-ins for systems that lack the first face.
#include "app/window_fonts.h"

#include <QStringList>

namespace app {
namespace {

QFont MakeFont(const QStringList& families, int pixels) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont SongFont(int pixels) {
    return MakeFont({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                     QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")},
                    pixels);
}

QFont TimesFont(int pixels) {
    return MakeFont({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                     QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif CJK SC")},
                    pixels);
}

} // namespace app
