// The command line's message catalog: GNU gettext where the C library has it, our own reader of
// its compiled catalog elsewhere.
#include "common/messages.h"

#include "common/message_catalog.h"
#include "common/open_file.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#if __has_include(<libintl.h>)
#include <libintl.h>
#define STATIONLINK_HAVE_GETTEXT 1
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace common {
namespace fs = std::filesystem;
namespace {

constexpr const char* kDomain = "stationlink-cli";
constexpr const char* kCatalogName = "zh_CN/LC_MESSAGES/stationlink-cli.mo";

MessageLanguage chosen_language = MessageLanguage::mlEnglish;

bool IsChinese() {
    return chosen_language == MessageLanguage::mlChinese;
}

#ifndef STATIONLINK_HAVE_GETTEXT
// The catalog read where there is no gettext; set once, before any message is looked up.
std::optional<MessageCatalog> own_catalog;

// No catalog of ours comes near this size; a larger file is not read.
constexpr std::uintmax_t kLargestCatalog = 16 * 1024 * 1024;

std::optional<MessageCatalog> ReadCatalogFile(const fs::path& file) {
    std::error_code code;
    const std::uintmax_t size = fs::file_size(file, code);
    if (code || size > kLargestCatalog)
        return std::nullopt;
    std::FILE* stream = OpenFile(file, "rb");
    if (!stream)
        return std::nullopt;
    std::string bytes(std::size_t(size), '\0');
    const bool whole = std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    std::fclose(stream);
    return whole ? ReadMessageCatalog(std::move(bytes)) : std::nullopt;
}
#endif

#ifdef STATIONLINK_HAVE_GETTEXT
// gettext translates only under a locale other than "C": where the user's Chinese locale is
// not generated on this system, C.UTF-8 stands in and LANGUAGE names the catalog's language.
void ChooseChineseLocale() {
    const char* messages = std::setlocale(LC_MESSAGES, "");
    const std::string name = messages ? messages : "";
    if (name.empty() || name == "C" || name == "POSIX")
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    setenv("LANGUAGE", "zh_CN", 1);
}
#endif

} // namespace

MessageLanguage LanguageOfLocaleName(std::string_view name) {
    const bool chinese = name == "zh" || name.starts_with("zh_") || name.starts_with("zh.") ||
                         name.starts_with("zh@");
    return chinese ? MessageLanguage::mlChinese : MessageLanguage::mlEnglish;
}

MessageLanguage LanguageOfEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return LanguageOfLocaleName(value);
#ifdef _WIN32
    // Where no locale variable is set (as is usual on Windows), the primary language of the
    // user's interface; LANG_CHINESE covers every Chinese variant.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? MessageLanguage::mlChinese
                                                                     : MessageLanguage::mlEnglish;
#else
    return MessageLanguage::mlEnglish;
#endif
}

std::vector<fs::path> CatalogFolders(const fs::path& program_directory) {
    std::vector<fs::path> folders = {program_directory / "locale",
                                     program_directory.parent_path() / "share" / "locale"};
#ifdef STATIONLINK_LOCALE_DIR
    folders.push_back(PathFromUtf8(STATIONLINK_LOCALE_DIR));
#endif
    return folders;
}

bool UseMessageLanguage(MessageLanguage language, const std::vector<fs::path>& catalog_folders) {
    chosen_language = MessageLanguage::mlEnglish;
#ifndef STATIONLINK_HAVE_GETTEXT
    own_catalog.reset();
#endif
    if (language == MessageLanguage::mlEnglish)
        return true;
#ifdef STATIONLINK_HAVE_GETTEXT
    for (const fs::path& folder : catalog_folders) {
        std::error_code code;
        if (!fs::is_regular_file(folder / kCatalogName, code))
            continue;
        ChooseChineseLocale();
        bindtextdomain(kDomain, folder.string().c_str());
        bind_textdomain_codeset(kDomain, "UTF-8");
        // The C library's own texts (strerror) in UTF-8 too, whatever the character type
        // locale; without this they are converted to ASCII question marks.
        bind_textdomain_codeset("libc", "UTF-8");
        chosen_language = MessageLanguage::mlChinese;
        return true;
    }
#else
    // A damaged catalog is passed over like a missing one.
    for (const fs::path& folder : catalog_folders) {
        own_catalog = ReadCatalogFile(folder / PathFromUtf8(kCatalogName));
        if (own_catalog) {
            chosen_language = MessageLanguage::mlChinese;
            return true;
        }
    }
#endif
    return false;
}

const char* Tr(const char* english) {
#ifdef STATIONLINK_HAVE_GETTEXT
    if (IsChinese())
        return dgettext(kDomain, english);
#else
    if (IsChinese())
        if (const char* translation = own_catalog->Find(english))
            return translation;
#endif
    return english;
}

const char* TrCount(const char* singular, const char* plural, unsigned long count) {
#ifdef STATIONLINK_HAVE_GETTEXT
    if (IsChinese())
        return dngettext(kDomain, singular, plural, count);
#else
    if (IsChinese())
        if (const char* translation = own_catalog->FindCount(singular, plural, count))
            return translation;
#endif
    return count == 1 ? singular : plural;
}

std::string MsvcrtPattern(std::string_view pattern) {
    std::string out(pattern);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '%')
            continue;
        // A conversion: its argument's position, flags, width and precision, then its length.
        std::size_t j = i + 1;
        while (j < out.size() &&
               std::string_view("0123456789$#+- .*'").find(out[j]) != std::string_view::npos)
            ++j;
        if (j < out.size() && out[j] == 'z')
            out[j] = 'I';
        i = j < out.size() && out[j] == '%' ? j : i;
    }
    return out;
}

std::string FormatText(const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    std::va_list again;
    va_copy(again, arguments);
#ifdef _WIN32
    // Windows' C library takes positional arguments ("%2$s", as translations reorder them) only
    // in its _p functions.
    const std::string windows_pattern = MsvcrtPattern(pattern);
    pattern = windows_pattern.c_str();
    const int length = _vscprintf_p(pattern, arguments);
#else
    const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
#endif
    va_end(arguments);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
#ifdef _WIN32
    if (length > 0)
        _vsprintf_p(text.data(), text.size() + 1, pattern, again);
#else
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, pattern, again);
#endif
    va_end(again);
    return text;
}

} // namespace common
