// The command line's messages in one language, the user's: every message is written in English
// where it is used and wrapped in Tr (TrCount when it holds a count); the build collects the
// wrapped texts into the catalog template, po/zh_CN.po gives their Chinese, and GNU gettext
// looks them up when the locale is Chinese (where the C library has no gettext, as on Windows,
// our own reader of the compiled catalog does). A text the catalog lacks stays English. Until
// UseMessageLanguage chooses Chinese, Tr answers the English, so the window, which never
// chooses, keeps its own texts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace common {

enum class MessageLanguage { mlEnglish, mlChinese };

// The language a locale name asks for: Chinese for "zh" and "zh_*" names, English otherwise.
MessageLanguage LanguageOfLocaleName(std::string_view name);

// The language of the environment: by the first set of LC_ALL, LC_MESSAGES and LANG; on
// Windows, where none of them is set, by the user's interface language.
MessageLanguage LanguageOfEnvironment();

// Where the catalog may be for a program in `program_directory`: beside it (locale/, as the
// build tree has it), in the share/locale folder of its prefix, and in the folder it was built
// to be installed with.
std::vector<std::filesystem::path> CatalogFolders(const std::filesystem::path& program_directory);

// Makes Tr answer in `language`, from the first of `catalog_folders` that holds the catalog
// (<folder>/zh_CN/LC_MESSAGES/stationlink-cli.mo; one that cannot be read whole, or is
// damaged, is passed over). The C library's reasons (strerror) follow too where it has them
// translated. False when Chinese was asked for and no catalog was found; the messages stay
// English then.
bool UseMessageLanguage(MessageLanguage language,
                        const std::vector<std::filesystem::path>& catalog_folders);

// The message in the chosen language. `english` must be a literal, so that the catalog's
// template finds it.
const char* Tr(const char* english)
#ifdef __GNUC__
    __attribute__((format_arg(1)))
#endif
    ;

// The form of a message for `count` (English: `singular` for 1, else `plural`).
const char* TrCount(const char* singular, const char* plural, unsigned long count)
#ifdef __GNUC__
    __attribute__((format_arg(1))) __attribute__((format_arg(2)))
#endif
    ;

// A message kept in a table, marked for the catalog's template and looked up later with Tr.
constexpr const char* Mark(const char* english) {
    return english;
}

// A message's forms for one and for more kept in a table, marked for the catalog's template
// and looked up later with TrCount.
struct CountedMessage {
    const char* one;
    const char* more;
};
constexpr CountedMessage MarkCount(const char* one, const char* more) {
    return {one, more};
}

// printf-style formatting of a (translated) pattern, C99's conversions on every platform.
// (Not named FormatText: windows.h makes that a macro.)
std::string FormatText(const char* pattern, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 1, 2)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// `pattern` as Windows' own C library (msvcrt) reads it: the length modifier of a size_t, C99's
// 'z', which that library does not know and prints as text, written as its 'I'.
std::string MsvcrtPattern(std::string_view pattern);

} // namespace common
