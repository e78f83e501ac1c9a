// Exporting and printing the plan view.
#include "app/plan_view_export.h"

#include "app/qt_prompts.h"
#include "common/atomic_file.h"
#include "common/text.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#if !defined(STATIONLINK_WITHOUT_SVG)
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <string>

namespace app {
namespace {

common::Error ExportError(const std::filesystem::path& file, const char* reason) {
    return common::Error{common::kCannotWrite, file, reason};
}

common::Status WriteBytes(const std::filesystem::path& file, const QByteArray& bytes) {
    return common::WriteFileAtomically(
        file, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// Paints the scene's viewport into `page`, scaled to fit and centred.
void PaintScaledToPage(QPainter& painter, const PlanScene& scene, const QRectF& page) {
    const auto& view = scene.model.Transform();
    const double scale = std::min(page.width() / view.width, page.height() / view.height);
    painter.translate(page.left() + (page.width() - view.width * scale) / 2,
                      page.top() + (page.height() - view.height * scale) / 2);
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, view.width, view.height));
    PaintPlanScene(painter, scene);
}

common::Status PaintPdf(const PlanScene& scene, QIODevice& device, const QString& title,
                        const std::filesystem::path& file) {
    QPdfWriter writer(&device);
    writer.setTitle(title);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
        return ExportError(file, "无法生成 PDF 文档");
    PaintScaledToPage(painter, scene, QRectF(0, 0, writer.width(), writer.height()));
    painter.end();
    return std::nullopt;
}

} // namespace

std::optional<PlanFileFormat> PlanFormatOfFile(const std::filesystem::path& file) {
    const std::string extension = common::LowerAscii(file.extension().string());
    if (extension == ".png")
        return PlanFileFormat::pfPng;
    if (extension == ".svg")
        return PlanFileFormat::pfSvg;
    if (extension == ".pdf")
        return PlanFileFormat::pfPdf;
    return std::nullopt;
}

common::Status ExportPlanScene(const PlanScene& scene, const std::filesystem::path& file,
                               PlanFileFormat format) {
    const auto& view = scene.model.Transform();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PlanFileFormat::pfPng: {
        QImage image(view.width, view.height, QImage::Format_RGB32);
        QPainter painter(&image);
        PaintPlanScene(painter, scene);
        painter.end();
        if (!image.save(&buffer, "PNG"))
            return ExportError(file, "无法生成 PNG 图片");
        break;
    }
    case PlanFileFormat::pfSvg: {
#if defined(STATIONLINK_WITHOUT_SVG)
        return ExportError(file, "此版本不能生成 SVG 图形");
#else
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(view.width, view.height));
        generator.setViewBox(QRect(0, 0, view.width, view.height));
        generator.setTitle(QStringLiteral("平面图"));
        QPainter painter;
        if (!painter.begin(&generator))
            return ExportError(file, "无法生成 SVG 图形");
        PaintPlanScene(painter, scene);
        painter.end();
        break;
#endif
    }
    case PlanFileFormat::pfPdf:
        if (const common::Status error = PaintPdf(scene, buffer, QStringLiteral("平面图"), file))
            return error;
        break;
    }
    buffer.close();
    return WriteBytes(file, bytes);
}

common::Status PrintPlanScene(QPrinter& printer, const PlanScene& scene) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const std::filesystem::path file = PathFromText(printer.outputFileName());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (const common::Status error = PaintPdf(scene, buffer, printer.docName(), file))
            return error;
        buffer.close();
        return WriteBytes(file, bytes);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return common::Error{"无法打印", {}, "打印机无法开始打印作业"};
    // The painter's origin is the printable area's corner.
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    PaintScaledToPage(painter, scene, QRectF(0, 0, printable.width(), printable.height()));
    if (!painter.end())
        return common::Error{"无法打印", {}, "打印机无法完成打印作业"};
    return std::nullopt;
}

} // namespace app
