// The plan view as a file (PNG, SVG or PDF) and on paper. Files go through the atomic writer,
// so a failed export never leaves a truncated file.
#pragma once

#include "app/plan_view_painter.h"
#include "common/error.h"

#include <filesystem>
#include <optional>

class QPrinter;

namespace app {

enum class PlanFileFormat { pfPng, pfSvg, pfPdf };

// The format a file's extension names (.png, .svg, .pdf, any case), or none.
std::optional<PlanFileFormat> PlanFormatOfFile(const std::filesystem::path& file);

// Writes the scene as it stands in its viewport: a PNG of the viewport's size, an SVG of the
// same size with the names as text, or a one-page landscape A4 PDF with the picture scaled to
// the page.
common::Status ExportPlanScene(const PlanScene& scene, const std::filesystem::path& file,
                               PlanFileFormat format);

// Prints the scene on one page of `printer`, scaled to its printable area. A printer that
// writes a PDF file gets it through the atomic writer.
common::Status PrintPlanScene(QPrinter& printer, const PlanScene& scene);

} // namespace app
