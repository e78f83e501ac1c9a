// The compiled catalog read by ourselves: msgfmt's output in either byte order, the shipped
// catalog whole, and truncated or hostile files, which give no catalog rather than a read past
// their end.
#include "common/message_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using common::MessageCatalog;
using common::ReadMessageCatalog;

std::string ReadBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    EXPECT_TRUE(stream) << file;
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string Fixture(const char* name) {
    return ReadBytes(fs::path(CATALOG_FIXTURES) / name);
}

// The little-endian word at `offset`.
std::uint32_t WordAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = word << 8 | static_cast<unsigned char>(bytes[offset + std::size_t(i)]);
    return word;
}

void SetWord(std::string& bytes, std::size_t offset, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = static_cast<char>(word >> (8 * i));
}

std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

TEST(MessageCatalog, ReadsMsgfmtOutputInEitherByteOrder) {
    for (const char* name : {"one_form_catalog.little.mo", "one_form_catalog.big.mo"}) {
        SCOPED_TRACE(name);
        const auto catalog = ReadMessageCatalog(Fixture(name));
        ASSERT_TRUE(catalog);
        EXPECT_STREQ(catalog->Find("cannot read file"), "无法读取文件");
        EXPECT_STREQ(catalog->Find("%s of %zu"), "%2$zu 中的 %1$s");
        EXPECT_EQ(catalog->Find("no such message"), nullptr);
        EXPECT_EQ(catalog->Find("left in English"), nullptr);
        // Chinese has one form, for every count.
        EXPECT_EQ(catalog->Rule(), common::PluralRule::prOneForm);
        for (unsigned long count : {0UL, 1UL, 2UL, 1000UL})
            EXPECT_STREQ(catalog->FindCount("%zu line", "%zu lines", count), "%zu 行");
        // A counted message is found by both its Englishes and only as counted; one whose
        // English for more is another is another message.
        EXPECT_EQ(catalog->FindCount("%zu lines", "%zu lines", 2), nullptr);
        EXPECT_EQ(catalog->FindCount("%zu line", "%s lines", 2), nullptr);
        EXPECT_EQ(catalog->Find("%zu line"), nullptr);
        EXPECT_EQ(catalog->FindCount("cannot read file", "cannot read files", 2), nullptr);
    }
}

TEST(MessageCatalog, TranslationsTakingOtherArgumentsThanTheirEnglishAreLeftOut) {
    const auto catalog = ReadMessageCatalog(Fixture("one_form_catalog.little.mo"));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->Find("wrote %s"), nullptr);          // %n would write through it
    EXPECT_EQ(catalog->Find("%s needs a number"), nullptr); // an int where a string is given
    EXPECT_EQ(catalog->FindCount("%zu point", "%zu points", 2), nullptr); // a string never given
    EXPECT_EQ(catalog->Size(), 3u);
}

TEST(MessageCatalog, ALanguageOfTwoFormsChoosesByItsRuleAndAnUnknownRuleGivesNone) {
    const std::string bytes = Fixture("two_forms_catalog.little.mo");
    const auto catalog = ReadMessageCatalog(bytes);
    ASSERT_TRUE(catalog);
    EXPECT_STREQ(catalog->FindCount("%zu line", "%zu lines", 1), "%zu Zeile");
    EXPECT_STREQ(catalog->FindCount("%zu line", "%zu lines", 0), "%zu Zeilen");
    EXPECT_STREQ(catalog->FindCount("%zu line", "%zu lines", 7), "%zu Zeilen");
    const auto french = ReadMessageCatalog(Replaced(bytes, "(n != 1)", "(n > 1) "));
    ASSERT_TRUE(french);
    EXPECT_STREQ(french->FindCount("%zu line", "%zu lines", 0), "%zu Zeile");
    EXPECT_STREQ(french->FindCount("%zu line", "%zu lines", 2), "%zu Zeilen");
    const auto unknown = ReadMessageCatalog(Replaced(bytes, "(n != 1)", "(n %  3)"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Rule(), common::PluralRule::prUnknown);
    EXPECT_EQ(unknown->FindCount("%zu line", "%zu lines", 2), nullptr);
}

TEST(MessageCatalog, TheShippedCatalogIsReadWholeWithEveryTranslation) {
    const std::string bytes = ReadBytes(fs::path(STATIONLINK_BINARY_DIR) / "src" / "cli" /
                                        "locale" / "zh_CN" / "LC_MESSAGES" / "stationlink-cli.mo");
    const auto catalog = ReadMessageCatalog(bytes);
    ASSERT_TRUE(catalog);
    // Every string but the header is a translation that takes its English's arguments.
    EXPECT_EQ(catalog->Size(), WordAt(bytes, 8) - 1);
    EXPECT_STREQ(catalog->Find("stationlink-cli: --list-formats takes input or output\n"),
                 "stationlink-cli：--list-formats 的参数应为 input 或 output\n");
}

TEST(MessageCatalog, EveryTruncationOfACatalogGivesNone) {
    const std::string bytes = Fixture("one_form_catalog.little.mo");
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ReadMessageCatalog(bytes.substr(0, size))) << size;
}

TEST(MessageCatalog, AHeaderOrTableOutsideTheFileGivesNone) {
    const std::string bytes = Fixture("one_form_catalog.little.mo");
    const std::uint32_t size = std::uint32_t(bytes.size());
    const std::uint32_t originals = WordAt(bytes, 12);
    const std::uint32_t translations = WordAt(bytes, 16);
    const struct {
        const char* what;
        std::size_t offset;
        std::uint32_t word;
    } cases[] = {
        {"another magic number", 0, 0x950412df},
        {"a revision to come", 4, 2u << 16},
        {"more strings than the file holds", 8, (size - originals) / 8 + 1},
        {"the most strings a count says", 8, 0xffffffff},
        {"the originals' table past the end", 12, size - 4},
        {"the translations' table past the end", 16, 0xfffffff8},
        {"a string longer than the file", originals, 0xffffffff},
        {"a string whose end is the file's end", originals, size - WordAt(bytes, originals + 4)},
        {"a string beginning past the end", originals + 4, size},
        {"a translation offset wrapping around", translations + 4, 0xfffffffc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string hostile = bytes;
        SetWord(hostile, c.offset, c.word);
        EXPECT_FALSE(ReadMessageCatalog(hostile));
    }
}

TEST(MessageCatalog, AStringWithoutItsNulOrACatalogNotInUtf8GivesNone) {
    const std::string bytes = Fixture("one_form_catalog.little.mo");
    std::string unended = bytes;
    const std::uint32_t first = WordAt(bytes, 12);
    unended[WordAt(bytes, first + 4) + WordAt(bytes, first)] = 'x';
    EXPECT_FALSE(ReadMessageCatalog(unended));
    EXPECT_FALSE(ReadMessageCatalog(Replaced(bytes, "charset=UTF-8", "charset=GBK  ")));
    EXPECT_FALSE(ReadMessageCatalog(Replaced(bytes, "Content-Type:", "Content-Tipe:")));
}

TEST(MessageCatalog, ATranslationMayReorderButNotChangeItsArguments) {
    const struct {
        const char* english;
        const char* translation;
        bool same;
    } cases[] = {
        {"plain", "平常", true},
        {"%s of %zu", "%2$zu 中的 %1$s", true},
        {"%d%% done", "完成 %i%%", true},
        {"%5.2f m", "%.3f 米", true},
        {"'%.*s'", "“%.*s”", true},
        {"%-8s|", "%1$-8s|", true},
        {"%s", "%s%s", false},
        {"%s %s", "%s", false},
        {"%zu", "%u", false},
        {"%s", "%n", false},
        {"%s", "%1$s %s", false},
        {"%s %s", "%2$s", false},
        {"%s", "%99999999$s", false},
        {"%s", "%0$s", false},
        {"%s", "%", false},
        {"%s", "%y", false},
        {"%s", "%lls", false},
        {"%1$s %1$d", "%1$s", false},
        {"%d", "%*d", false},
        {"%*d", "%2$*1$d", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.english) + " / " + c.translation);
        EXPECT_EQ(common::TakesTheSameArguments(c.english, c.translation), c.same);
    }
}

} // namespace
