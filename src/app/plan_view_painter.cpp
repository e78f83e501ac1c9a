// Painting the plan view: marks, names, highlight, scale bar, north arrow and legend.
#include "app/plan_view_painter.h"

#include "app/content_text.h"
#include "app/window_fonts.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <map>

namespace app {
namespace {

constexpr double kCrossArm = 3;
constexpr double kHighlightRadius = 7;
constexpr int kLegendRows = 8; // more codes than this end in "…"

QString MetresText(double metres) {
    if (metres >= 1000)
        return QString::number(metres / 1000, 'g', 6) + QStringLiteral(" km");
    return QString::number(metres, 'g', 6) + QStringLiteral(" m");
}

void PaintMarks(QPainter& painter, const PlanScene& scene) {
    const pointbook::PlanViewModel& model = scene.model;
    const pointbook::PlanTransform& view = model.Transform();
    std::vector<QList<QLineF>> lines(CodeColours().size());
    const double left = -kCrossArm, top = -kCrossArm;
    const double right = view.width + kCrossArm, bottom = view.height + kCrossArm;
    for (std::size_t i = 0; i < model.Points().size(); ++i) {
        const pointbook::PlanPoint& point = model.Points()[i];
        const pointbook::Pixel pixel = view.ToPixel(point.e, point.n);
        if (pixel.x < left || pixel.y < top || pixel.x > right || pixel.y > bottom)
            continue;
        QList<QLineF>& group = lines[scene.colours[i]];
        group.append(QLineF(pixel.x - kCrossArm, pixel.y, pixel.x + kCrossArm, pixel.y));
        group.append(QLineF(pixel.x, pixel.y - kCrossArm, pixel.x, pixel.y + kCrossArm));
    }
    for (std::size_t colour = 0; colour < lines.size(); ++colour) {
        if (lines[colour].isEmpty())
            continue;
        painter.setPen(QPen(CodeColours()[colour], 0));
        painter.drawLines(lines[colour]);
    }
}

void PaintNames(QPainter& painter, const PlanScene& scene) {
    const QFontMetricsF metrics(painter.font());
    const std::vector<pointbook::PlacedLabel> labels =
        scene.model.PlaceLabels(MeasureLabels(painter.font()), scene.highlighted);
    painter.setPen(Qt::black);
    for (const pointbook::PlacedLabel& label : labels)
        painter.drawText(QPointF(label.x, label.y + metrics.ascent()),
                         scene.names[std::size_t(label.point)]);
}

void PaintHighlight(QPainter& painter, const PlanScene& scene) {
    if (!scene.model.InView(scene.highlighted))
        return;
    const pointbook::PlanPoint& point = scene.model.Points()[std::size_t(scene.highlighted)];
    const pointbook::Pixel pixel = scene.model.Transform().ToPixel(point.e, point.n);
    painter.setPen(QPen(QColor(220, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(pixel.x, pixel.y), kHighlightRadius, kHighlightRadius);
}

void PaintScaleBar(QPainter& painter, const PlanScene& scene) {
    const auto& view = scene.model.Transform();
    const pointbook::ScaleBar bar = scene.model.ChooseScaleBar(std::max(40.0, view.width / 4.0));
    const double x = 16, y = view.height - 16;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QLineF(x, y, x + bar.pixels, y));
    painter.drawLine(QLineF(x, y - 5, x, y + 1));
    painter.drawLine(QLineF(x + bar.pixels, y - 5, x + bar.pixels, y + 1));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x, y - 7), MetresText(bar.metres));
}

void PaintNorthArrow(QPainter& painter, const PlanScene& scene) {
    const double x = scene.model.Transform().width - 24, y = 14;
    QPolygonF arrow;
    arrow << QPointF(x, y + 4) << QPointF(x + 7, y + 30) << QPointF(x, y + 24)
          << QPointF(x - 7, y + 30);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.setBrush(Qt::NoBrush);
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QPointF(x - metrics.horizontalAdvance(QLatin1Char('N')) / 2, y + 44),
                     QStringLiteral("N"));
}

void PaintLegend(QPainter& painter, const PlanScene& scene) {
    if (scene.legend.empty())
        return;
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height() + 2;
    double y = 10;
    int shown = 0;
    for (const CodeLegendEntry& entry : scene.legend) {
        if (shown++ == kLegendRows) {
            painter.setPen(Qt::black);
            painter.drawText(QPointF(26, y + metrics.ascent()), QStringLiteral("…"));
            break;
        }
        painter.fillRect(QRectF(10, y + 3, 10, metrics.height() - 6), entry.colour);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(26, y + metrics.ascent()), entry.code);
        y += line;
    }
}

} // namespace

const std::vector<QColor>& CodeColours() {
    static const std::vector<QColor> colours = {
        QColor(0, 0, 0),     QColor(0, 90, 200),  QColor(0, 150, 60),
        QColor(200, 110, 0), QColor(150, 0, 170), QColor(0, 150, 160),
        QColor(170, 60, 60), QColor(110, 110, 0), QColor(90, 90, 90),
    };
    return colours;
}

void PlanScene::DecodePoints() {
    const auto& points = model.Points();
    names.resize(points.size());
    colours.resize(points.size());
    legend.clear();
    // Codes take the colours in the order they first appear, so the first codes of a book
    // never share one.
    std::map<std::string, std::uint8_t> colour_of_code;
    const std::size_t palette = CodeColours().size() - 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        names[i] = DecodeContent(points[i].name);
        if (points[i].code.empty()) {
            colours[i] = 0;
            continue;
        }
        const auto [found, added] = colour_of_code.emplace(
            points[i].code, std::uint8_t(1 + colour_of_code.size() % palette));
        colours[i] = found->second;
        if (added)
            legend.push_back({DecodeContent(points[i].code), CodeColours()[colours[i]]});
    }
    if (highlighted >= int(points.size()))
        highlighted = -1;
}

QFont PlanFont() {
    QFont font;
    font.setFamilies(ChineseFaces());
    font.setPixelSize(12);
    return font;
}

pointbook::LabelMetrics MeasureLabels(const QFont& font) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(QLatin1Char('0')), metrics.height()};
}

void PaintPlanScene(QPainter& painter, const PlanScene& scene) {
    const auto& view = scene.model.Transform();
    painter.fillRect(QRectF(0, 0, view.width, view.height), Qt::white);
    painter.setFont(PlanFont());
    PaintMarks(painter, scene);
    PaintNames(painter, scene);
    PaintHighlight(painter, scene);
    PaintScaleBar(painter, scene);
    PaintNorthArrow(painter, scene);
    PaintLegend(painter, scene);
}

} // namespace app
