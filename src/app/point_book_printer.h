// Printing the point book on a Qt printer: the pages of the core's print layout painted in a
// fixed-pitch face at the size of the device's default font, each row on a grid of character
// cells, and the print command (the print dialog, then the pages).
#pragma once

#include "common/error.h"
#include "pointbook/page_layout.h"

#include <span>
#include <string>
#include <string_view>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace app {

// Paints the pages of `lines` onto `device` in PrintFont of the painter's default font, with the
// printable area of the device as the page and its top-left corner as the origin. A row's byte
// is a cell as wide as the face's Latin character (a double-byte character takes two), so the
// columns of the point lines stand one under another whatever the face's Chinese widths are. When
// the device cannot begin, turn a page or finish, the painter is ended (so the pages painted so far
// are released) and the error is returned. No lines paint nothing and begin nothing.
common::Status PaintPrintPages(QPagedPaintDevice& device, std::span<const std::string> lines,
                               pointbook::PrintLayout layout);

// Prints on `printer` as it is set up. Output to a PDF file is painted in memory with the
// printer's page layout, resolution and document name, and written through the atomic writer,
// so a failed print never leaves a truncated file; any other printer receives the pages directly.
common::Status PrintPointBook(QPrinter& printer, std::span<const std::string> lines,
                              pointbook::PrintLayout layout);

// The print command. No lines: nothing happens. Else the printer's document name becomes the
// job title of `caption` (and stays when the user cancels), the print dialog opens through
// ExecModal, and when it is accepted the pages are printed (a PDF file named without an
// extension gets ".pdf"). Returns the error to show.
common::Status RunPrintCommand(QPrinter& printer, std::span<const std::string> lines,
                               pointbook::PrintLayout layout, std::string_view caption,
                               QWidget* parent);

} // namespace app
