#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotImageView.h"
#include "App/Shot/ShotScreens.h"
#include "App/Shot/ShotTestSupport.h"
#include "Desktop/Support/DesktopProcess.h"
#include "Platform/Pasteboard/GeneralPasteboard.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(ShotWindowDesktop, TheShotSitsOverTheRegionAndItsCopyReadsBackWithXclip) {
    testing::ShotFixture fixture;
    // The desktop clipboard instead of a private one.
    ShotWorkspaceServices services;
    services.store = fixture.store;
    services.rendering = fixture.rendering;
    services.defaults = fixture.defaults;
    services.dragRoot = fixture.folder.filePath(QStringLiteral("drags"));
    fixture.workspace = std::make_unique<ShotWorkspace>(std::move(services));

    const Rect region{200, 300, 320, 180};
    const auto session = fixture.session(320, 180);
    ShotController* shot = fixture.presentCapture(session, region);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return shot->panel()->isVisible(); }));
    // Once the arrival's snap has settled.
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return shot->imageView()->geometry() == shot->imageView()->restingGeometry(); }));
    const QRectF expected = ShotScreens::space().toQt(region);
    const QRect image(shot->imageView()->mapToGlobal(QPoint(0, 0)), shot->imageView()->size());
    EXPECT_EQ(image, expected.toRect());

    shot->copyImage(false);
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return fixture.workspace->clipboard().pendingCount() == 0; }));
    const QByteArray png =
        DesktopProcess::run("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"})
            .standardOutput;
    EXPECT_EQ(png, runUntilComplete(shot->cache()->png(session->snapshot())));
    EXPECT_EQ(QImage::fromData(png).size(), QSize(320, 180));
}

} // namespace
} // namespace vistrel
