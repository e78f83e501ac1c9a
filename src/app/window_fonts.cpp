// Font choices with stand-ins for systems that lack the first face.
#include "app/window_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace app {
namespace {

QFont MakeFont(const QStringList& families, int pixels) {
    QFont font;
    font.setFamilies(families + ChineseFaces());
    font.setPixelSize(pixels);
    return font;
}

// Whether the face itself (not a fallback) holds GB2312 glyphs: 点 and 测 stand for them.
bool DrawsGb2312(const QString& family) {
    QFont font(family);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0 &&
           raw.supportsCharacter(QChar(0x70B9)) && raw.supportsCharacter(QChar(0x6D4B));
}

// The class names under which Qt keeps the fonts a desktop names for kinds of widget.
constexpr const char* kWidgetFontClasses[] = {"QMenu",
                                              "QMenuBar",
                                              "QMenuItem",
                                              "QMessageBox",
                                              "QLabel",
                                              "QTipLabel",
                                              "QStatusBar",
                                              "QMdiSubWindowTitleBar",
                                              "QDockWidgetTitle",
                                              "QPushButton",
                                              "QCheckBox",
                                              "QRadioButton",
                                              "QToolButton",
                                              "QAbstractItemView",
                                              "QListView",
                                              "QHeaderView",
                                              "QComboMenuItem",
                                              "QComboLineEdit",
                                              "QSmallFont",
                                              "QMiniFont"};

} // namespace

QStringList ChineseFaces() {
    const QStringList named = {QStringLiteral("Noto Sans CJK SC"),
                               QStringLiteral("WenQuanYi Micro Hei"),
                               QStringLiteral("WenQuanYi Zen Hei")};
    QStringList faces;
    for (const QString& family : named)
        if (QFontDatabase::hasFamily(family))
            faces << family;
    if (!faces.isEmpty())
        return faces;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        if (!QFontDatabase::isPrivateFamily(family) && DrawsGb2312(family))
            return {family};
    return named;
}

QFont WithChineseFaces(const QFont& base) {
    QFont font = base;
    // The face the desktop's name (often an alias such as "Sans Serif") stands for, so that
    // the Chinese faces only fill in what it lacks.
    const QString own = QFontInfo(base).family();
    QStringList families = {own};
    for (const QString& face : ChineseFaces())
        if (face.compare(own, Qt::CaseInsensitive) != 0)
            families << face;
    font.setFamilies(families);
    return font;
}

void PreferChineseFaces() {
    // Setting the default font forgets the kinds' fonts: they are read first and set again.
    const QFont desktop = QApplication::font();
    std::vector<std::pair<const char*, QFont>> kinds;
    for (const char* kind : kWidgetFontClasses)
        if (const QFont font = QApplication::font(kind); font != desktop)
            kinds.emplace_back(kind, font);
    QApplication::setFont(WithChineseFaces(desktop));
    for (const auto& [kind, font] : kinds)
        QApplication::setFont(WithChineseFaces(font), kind);
}

QFont SongFont(int pixels) {
    return MakeFont(
        {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")},
        pixels);
}

QFont TimesFont(int pixels) {
    return MakeFont({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                     QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif CJK SC")},
                    pixels);
}

QStringList PrintFaces() {
    return {QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("NSimSun"),
            QStringLiteral("新宋体")};
}

bool LinesUpInColumns(const QFont& font, bool with_chinese) {
    // Fontconfig marks many monospaced faces (the CJK ones among them) as proportional, so
    // the widths themselves decide.
    const QFontMetricsF metrics(font);
    const qreal narrow = metrics.horizontalAdvance(QStringLiteral("i"));
    const qreal wide = metrics.horizontalAdvance(QStringLiteral("W"));
    if (narrow <= 0 || narrow != wide)
        return false;
    if (!with_chinese)
        return true;
    // 点 and 测 are GB2312 characters; the face itself must hold them, not a fallback.
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.supportsCharacter(QChar(0x70B9)) && raw.supportsCharacter(QChar(0x6D4B)) &&
           metrics.horizontalAdvance(QString::fromUtf8("点")) == 2 * wide;
}

namespace {

// `base` in `family` alone, when the system has that face.
std::optional<QFont> InstalledFace(const QFont& base, const QString& family) {
    QFont font = base;
    font.setFamilies({family});
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return font;
}

// The first installed face of the system that lines up in columns, with Chinese or without.
std::optional<QFont> ColumnFace(const QFont& base, bool with_chinese) {
    const QStringList families = with_chinese
                                     ? QFontDatabase::families(QFontDatabase::SimplifiedChinese)
                                     : QFontDatabase::families(QFontDatabase::Latin);
    for (const QString& family : families) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        std::optional<QFont> font = InstalledFace(base, family);
        if (font && LinesUpInColumns(*font, with_chinese))
            return font;
    }
    return std::nullopt;
}

} // namespace

QFont PrintFont(const QFont& base, const QStringList& faces) {
    for (const QString& face : faces)
        if (std::optional<QFont> font = InstalledFace(base, face))
            return *font;
    if (std::optional<QFont> font = ColumnFace(base, true))
        return *font;
    if (std::optional<QFont> font = ColumnFace(base, false))
        return *font;
    QFont font = base;
    font.setFamilies(faces);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace app
