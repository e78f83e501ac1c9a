// The format rows by the names and extensions tests know them by. The program finds a row by
// its dialog index (ImportFormatAt, ExportFormatAt, InstrumentFormatAt) and the command line by
// its own list (cli/convert_formats); these are for naming a row in a test.
#pragma once

#include "exchange/export_formats.h"
#include "exchange/file_formats.h"
#include "exchange/import_formats.h"

#include <filesystem>
#include <string_view>

namespace testing_support {

// The row of a command-line name ("pts", "scs2002", "csv-header", "gsi", ...), or nullptr.
inline const exchange::ImportFormat* FindImportFormat(std::string_view name) {
    return exchange::FindEntry(exchange::kImportFormats, name);
}
inline const exchange::ExportFormat* FindExportFormat(std::string_view name) {
    return exchange::FindEntry(exchange::kExportFormats, name);
}
// The row of another instrument's file by its name or by a file's extension, or nullptr.
inline const exchange::ImportFormat* FindInstrumentFormat(std::string_view name) {
    return exchange::FindEntry(exchange::kInstrumentFormats, name);
}
inline const exchange::ImportFormat* InstrumentFormatForFile(const std::filesystem::path& file) {
    const auto found = exchange::EntriesForFile(exchange::kInstrumentFormats, file.string());
    return found.empty() ? nullptr : found.front();
}

} // namespace testing_support
