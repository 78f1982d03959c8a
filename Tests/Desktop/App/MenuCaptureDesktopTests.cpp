// A capture chosen in the menu, over a program that is slow to repaint: no grab may show the
// menu that was just closed.

#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/SlowRepaintWindow.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class MenuCaptureDesktopTests : public RunningApplication {};

// Every pixel of `area` in `image` is `colour`.
bool isFilled(const QImage& image, const QRect& area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffffu) != (colour.rgb() & 0xffffffu))
                return false;
    return true;
}

TEST_F(MenuCaptureDesktopTests, RegionCapturesFromTheMenuNeverShowTheMenu) {
    const QRect under(100, 80, 700, 600);
    const QColor colour(40, 160, 90);
    SlowRepaintWindow slow(under, colour, std::chrono::milliseconds(60));
    ASSERT_TRUE(eventually([&] { return slow.hasPainted(); }));
    xdotool({"mousemove", "1500", "900"});
    QMenu& menu = *delegate->statusMenu();
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        menu.popup(QPoint(150 + attempt * 5, 120));
        ASSERT_TRUE(eventually([&] { return menu.isVisible(); }));
        QAction* region = menu.findChild<QAction*>(QStringLiteral("captureRegion"));
        ASSERT_NE(region, nullptr);
        const QRect covered = menu.geometry();
        // Chosen with the keyboard: Xvfb draws the pointer itself and puts back what it
        // covered, which would be the menu.
        menu.setActiveAction(region);
        xdotool({"key", "Return"});
        ASSERT_TRUE(eventually([&] { return keyOverlay() && !keyOverlay()->image().isNull(); }));
        EXPECT_TRUE(isFilled(keyOverlay()->image(), covered.intersected(under), colour));
        xdotool({"key", "Escape"});
        ASSERT_TRUE(eventually([&] { return capture().overlays().empty(); }));
    }
}

} // namespace
} // namespace vistrel
