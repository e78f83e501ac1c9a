// A file's extension and the formats it stands for.
#include "exchange/file_formats.h"

#include "common/text.h"

namespace exchange {

std::string FileExtension(std::string_view file) {
    const std::string base = std::filesystem::path(std::string(file)).filename().string();
    const std::size_t dot = base.rfind('.');
    return dot == std::string::npos ? "" : common::LowerAscii(base.substr(dot + 1));
}

bool IsExtensionOf(const FileFormat& format, std::string_view extension) {
    if (extension.empty())
        return false;
    const std::string lower = common::LowerAscii(extension);
    for (const char* known : format.extensions)
        if (known && lower == known)
            return true;
    return false;
}

bool OpensAs(const FileFormat& format, const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    switch (format.open_case) {
    case ExtensionCase::ecAnyCase:
        return extension.starts_with('.') && IsExtensionOf(format, extension.substr(1));
    case ExtensionCase::ecUpperOrLower:
        for (const char* known : format.extensions)
            if (known && (extension == "." + std::string(known) ||
                          extension == "." + common::UpperAscii(known)))
                return true;
        return false;
    }
    return false;
}

} // namespace exchange
