// The about box and splash: its size, texts, timer and closing on a click anywhere.
#include "app/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList LabelTexts(const QWidget& box) {
    QStringList texts;
    for (const QLabel* label : box.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

TEST(AboutBox, IsABorderlessBoxWithARaisedPanel) {
    app::AboutBox box(nullptr);
    EXPECT_EQ(box.size(), QSize(404, 291));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(box.RaisedPanel()->geometry(), QRect(0, 0, 404, 291));
    EXPECT_EQ(box.RaisedPanel()->frameShadow(), QFrame::Raised);
}

TEST(AboutBox, ShowsTheNameVersionAndPurposeAndNoContactLines) {
    app::AboutBox box(nullptr);
    const QStringList texts = LabelTexts(box);
    EXPECT_TRUE(texts.contains(QStringLiteral("StationLink")));
    EXPECT_TRUE(texts.contains(QStringLiteral("版本 ") + QStringLiteral(STATIONLINK_VERSION)));
    EXPECT_TRUE(texts.contains(QStringLiteral("全站仪数据通讯")));
    EXPECT_EQ(texts.size(), 3);
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("电话"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("地址"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('@'))) << text.toStdString();
    }
}

TEST(AboutBox, TheTimerStaysOffUnlessTheSplashEnablesIt) {
    app::AboutBox box(nullptr);
    EXPECT_FALSE(box.SplashTimer().isActive());
    EXPECT_EQ(box.SplashTimer().interval(), 1500);
    box.StartSplashTimer();
    EXPECT_TRUE(box.SplashTimer().isActive());
}

TEST(AboutBox, TheTimerClosesTheBox) {
    app::AboutBox box(nullptr);
    box.show();
    box.SplashTimer().setInterval(1); // the real wait is no business of a test
    box.StartSplashTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }));
}

TEST(AboutBox, AClickOnAnyPartClosesIt) {
    std::vector<QWidget*> (*parts)(app::AboutBox&) = [](app::AboutBox& box) {
        std::vector<QWidget*> found{box.RaisedPanel()};
        for (QWidget* child : box.RaisedPanel()->findChildren<QWidget*>())
            found.push_back(child);
        return found;
    };
    app::AboutBox probe(nullptr);
    const std::size_t count = parts(probe).size();
    ASSERT_GE(count, 6u); // panel, two pictures, three labels, bevel
    for (std::size_t i = 0; i < count; ++i) {
        app::AboutBox box(nullptr);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QWidget* part = parts(box)[i];
        QTest::mouseClick(part, Qt::LeftButton, {}, part->rect().center());
        EXPECT_FALSE(box.isVisible()) << part->objectName().toStdString();
    }
}

} // namespace
