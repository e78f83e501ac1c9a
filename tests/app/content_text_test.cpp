// The conversion between GB2312 content bytes and the widgets' text.
#include "app/content_text.h"

#include <gtest/gtest.h>

namespace {

// Everything else in the window relies on this converter existing.
TEST(ContentText, TheContentCodecIsValidOnThisQt) {
    EXPECT_TRUE(app::ContentCodecIsAvailable());
}

TEST(ContentText, GbBytesDecodeToTheirCharacters) {
    EXPECT_EQ(app::DecodeContent("\xbf\xd8\xd6\xc6\x31"), QStringLiteral("控制1"));
    EXPECT_EQ(app::DecodeContent("P101"), QStringLiteral("P101"));
    EXPECT_EQ(app::DecodeContent(""), QString());
}

TEST(ContentText, TypedTextEncodesToGbBytes) {
    EXPECT_EQ(app::EncodeContent(QStringLiteral("控制1")), "\xbf\xd8\xd6\xc6\x31");
    EXPECT_EQ(app::EncodeContent(QStringLiteral("12.5")), "12.5");
}

TEST(ContentText, BytesThatDoNotDecodeShowReplacementMarks) {
    // 0x80 and 0xFF are no GB2312 bytes; a lead byte at the end has no partner.
    const QString shown = app::DecodeContent("A\x80"
                                             "B\xff"
                                             "C\xbf");
    EXPECT_TRUE(shown.startsWith(QLatin1Char('A')));
    EXPECT_TRUE(shown.contains(QLatin1Char('B')));
    EXPECT_TRUE(shown.contains(QLatin1Char('C')));
    EXPECT_GE(shown.count(QChar(0xFFFD)), 3);
}

TEST(ContentText, AHalfCharacterDoesNotLeakIntoTheNextText) {
    EXPECT_EQ(app::DecodeContent("\xbf").count(QChar(0xFFFD)), 1);
    EXPECT_EQ(app::DecodeContent("\xd6\xc6"), QStringLiteral("制"));
}

} // namespace
