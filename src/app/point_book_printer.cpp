// The point book on paper or in a PDF file: the core lays the rows out, this unit measures the
// text, paints the rows page by page and runs the print dialog.
#include "app/point_book_printer.h"

#include "app/content_text.h"
#include "app/modal_window.h"
#include "app/qt_prompts.h"
#include "app/window_fonts.h"
#include "common/atomic_file.h"
#include "common/text.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <string>
#include <string_view>

namespace app {
namespace {

constexpr const char* kCannotPrint = "无法打印";

common::Error PrintError(const char* reason) {
    return {kCannotPrint, {}, reason};
}

// The width of one column of a row: a point line's fields are byte columns, and a double-byte
// character takes two of them.
qreal CellWidth(const QPainter& painter) {
    return QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(QLatin1Char('W'));
}

pointbook::PrintMetrics MeasurePrintMetrics(const QPainter& painter, const QPaintDevice& device,
                                            std::span<const std::string> lines) {
    const QFontMetrics metrics = painter.fontMetrics();
    pointbook::PrintMetrics measured;
    measured.row_height = metrics.size(Qt::TextSingleLine, QStringLiteral("Hi")).height();
    // The width the first line takes on its cells, as PaintRow draws it.
    measured.first_line_width =
        qRound(static_cast<qreal>(lines.front().size()) * CellWidth(painter));
    measured.page_width = device.width();
    measured.page_height = device.height();
    return measured;
}

// Draws the row on a grid of cells `cell` wide, its top-left corner at (left, top): each run of
// single-byte text from its first byte's column, each double-byte character centred on its two
// columns. So the columns stand one under another even where the face's Chinese characters are
// not as wide as two Latin ones (Windows' hinted advances). QPainter places text on its baseline.
void PaintRow(QPainter& painter, const pointbook::PrintRow& row, qreal cell) {
    const std::string_view text = row.text;
    const int baseline = row.top + painter.fontMetrics().ascent();
    const QFontMetricsF metrics(painter.font(), painter.device());
    std::size_t at = 0;
    while (at < text.size()) {
        // A lead byte at the very end is a character of its own, one column wide.
        const bool wide =
            common::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size();
        std::size_t end = at + (wide ? 2 : 1);
        while (!wide && end < text.size() &&
               !common::IsLeadByte(static_cast<unsigned char>(text[end])))
            ++end;
        const QString run = DecodeContent(text.substr(at, end - at));
        qreal x = row.left + static_cast<qreal>(at) * cell;
        if (wide)
            x += (2 * cell - metrics.horizontalAdvance(run)) / 2;
        painter.drawText(QPointF(x, baseline), run);
        at = end;
    }
}

bool PrintsToPdfFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

common::Status PrintToPdfFile(QPrinter& printer, std::span<const std::string> lines,
                              pointbook::PrintLayout layout) {
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    common::Status painted;
    {
        QPdfWriter writer(&document);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        writer.setPdfVersion(printer.pdfVersion());
        painted = PaintPrintPages(writer, lines, layout);
    }
    // Like a printer, the file receives the pages painted before a failure.
    const QByteArray& bytes = document.data();
    common::Status written;
    if (!bytes.isEmpty())
        written = common::WriteFileAtomically(
            PathFromText(printer.outputFileName()),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return painted ? painted : written;
}

// A PDF file named without an extension gets ".pdf", as a save dialog completes a bare name
// from its one file type.
void CompletePdfFileName(QPrinter& printer) {
    if (!PrintsToPdfFile(printer))
        return;
    const QString file = printer.outputFileName();
    const QFileInfo info(file);
    if (!info.fileName().contains(QLatin1Char('.')) && !info.isDir())
        printer.setOutputFileName(file + QStringLiteral(".pdf"));
}

} // namespace

common::Status PaintPrintPages(QPagedPaintDevice& device, std::span<const std::string> lines,
                               pointbook::PrintLayout layout) {
    if (lines.empty())
        return std::nullopt;
    QPainter painter;
    if (!painter.begin(&device))
        return PrintError("打印机无法开始打印作业");
    painter.setFont(PrintFont(painter.font()));
    const auto pages =
        pointbook::LayOutPrintPages(lines, layout, MeasurePrintMetrics(painter, device, lines));
    const qreal cell = CellWidth(painter);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            return PrintError("打印机无法开始新的一页");
        }
        for (const auto& row : pages[page])
            PaintRow(painter, row, cell);
    }
    if (!painter.end())
        return PrintError("打印机无法完成打印作业");
    return std::nullopt;
}

common::Status PrintPointBook(QPrinter& printer, std::span<const std::string> lines,
                              pointbook::PrintLayout layout) {
    if (PrintsToPdfFile(printer))
        return PrintToPdfFile(printer, lines, layout);
    return PaintPrintPages(printer, lines, layout);
}

common::Status RunPrintCommand(QPrinter& printer, std::span<const std::string> lines,
                               pointbook::PrintLayout layout, std::string_view caption,
                               QWidget* parent) {
    if (lines.empty())
        return std::nullopt;
    printer.setDocName(QString::fromUtf8(pointbook::PrintJobTitle(layout, caption)));
    QPrintDialog dialog(&printer, parent);
    // Every page is printed: the pages are not laid out by range, selection or current page.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (ExecModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    CompletePdfFileName(printer);
    return PrintPointBook(printer, lines, layout);
}

} // namespace app
