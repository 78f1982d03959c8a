#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Motion/WidgetLayer.h"
#include "KitFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

namespace vistrel {
namespace {

using Kind = ChromeSurfaceView::Kind;

class ChromeSurfaceViewTests : public KitTest {};

TEST_F(ChromeSurfaceViewTests, TokensResolveAgainstTheAppearanceAndKeepTheirAlpha) {
    EXPECT_EQ(Chrome::surface().resolved(Appearance::light), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(Chrome::surface().resolved(Appearance::dark), QColor(0x12, 0x13, 0x16));
    EXPECT_EQ(Chrome::linearIndigo().resolved(Appearance::dark), QColor(0x5E, 0x6A, 0xD2));
    EXPECT_EQ(Chrome::text().name(), "com.brennick.vistrel.text");
    const QColor faded = Chrome::text().withAlpha(0.5).resolved(Appearance::dark);
    EXPECT_EQ(faded.rgb(), QColor(0xF4, 0xF5, 0xF7).rgb());
    EXPECT_NEAR(faded.alphaF(), 0.5, 0.01);
}

TEST_F(ChromeSurfaceViewTests, FloatingBarFollowsContrastWithoutBeingRebuilt) {
    ChromeSurfaceView bar(Kind::floatingBar);
    bar.resize(200, 40);
    EXPECT_NEAR(bar.surfaceLayer().backgroundColor().alphaF(), 0.94, 0.01);
    EXPECT_DOUBLE_EQ(bar.surfaceLayer().borderWidth(), 0.5); // outside a window: scale 2
    EXPECT_EQ(bar.rimRect(), QRectF(1, 0, 198, 1));

    setOptions({.increaseContrast = true});
    EXPECT_NEAR(bar.surfaceLayer().backgroundColor().alphaF(), 1.0, 0.01);
    EXPECT_DOUBLE_EQ(bar.surfaceLayer().borderWidth(), 1.5);
    EXPECT_NEAR(bar.surfaceLayer().borderColor().alphaF(), 0.65, 0.01);
    EXPECT_TRUE(bar.rimRect().isEmpty());

    setOptions({.reduceTransparency = true});
    EXPECT_NEAR(bar.surfaceLayer().backgroundColor().alphaF(), 1.0, 0.01);
    EXPECT_DOUBLE_EQ(bar.surfaceLayer().borderWidth(), 0.5);
    EXPECT_FALSE(bar.rimRect().isEmpty());
}

TEST_F(ChromeSurfaceViewTests, SurfacesByKind) {
    ChromeSurfaceView context(Kind::context);
    context.resize(100, 50);
    EXPECT_DOUBLE_EQ(context.surfaceLayer().borderWidth(), 0);
    EXPECT_TRUE(context.rimRect().isEmpty());
    context.setDrawsBorder(true);
    EXPECT_GT(context.surfaceLayer().borderWidth(), 0);
    EXPECT_EQ(context.rimRect(), QRectF(1, 0, 98, 1));
    context.resize(1, 50);
    EXPECT_EQ(context.rimRect().width(), 0);

    ChromeSurfaceView divider(Kind::divider);
    EXPECT_DOUBLE_EQ(divider.surfaceLayer().cornerRadius(), 0);
    EXPECT_DOUBLE_EQ(divider.surfaceLayer().borderWidth(), 0);
    EXPECT_EQ(divider.surfaceLayer().backgroundColor().rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(divider.surfaceLayer().backgroundColor().alphaF(), 0.08, 0.01);
    ChromeEnvironment::shared().setAppearance(Appearance::dark);
    EXPECT_EQ(divider.surfaceLayer().backgroundColor().rgb(), QColor(Qt::white).rgb());
    setOptions({.increaseContrast = true});
    EXPECT_NEAR(divider.surfaceLayer().backgroundColor().alphaF(), 0.65, 0.01);
}

TEST_F(ChromeSurfaceViewTests, BarInAWindowTakesOneDevicePixel) {
    QWidget window;
    auto* bar = new ChromeSurfaceView(Kind::floatingBar, &window);
    window.resize(300, 100);
    window.show();
    EXPECT_DOUBLE_EQ(bar->surfaceLayer().borderWidth(), 1.0 / window.devicePixelRatioF());
}

TEST_F(ChromeSurfaceViewTests, CentringShrinksATallWindowToTheVisibleFrame) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect visible = screen->availableGeometry();
    QWidget window;
    window.resize(200, visible.height() + 300);
    Chrome::center(&window, screen);
    EXPECT_EQ(window.height(), visible.height());
    EXPECT_EQ(window.geometry().center(), visible.center());
}

TEST_F(ChromeSurfaceViewTests, AnnouncementsAreSilentWhenTheInterfaceIsProhibited) {
    QSignalSpy spy(&ChromeEnvironment::shared(), &ChromeEnvironment::announcementRequested);
    Chrome::announce("Copied");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 50);
    ChromeEnvironment::shared().setInterfaceProhibited(true);
    Chrome::announce("Copied");
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
} // namespace vistrel
