// The effects round a capture of every display in the running application: one screen split
// into three monitors, as xrandr does it, gets one flash on each, and every display shot shrinks
// into its window.

#include "App/Kit/Motion/PresentationLayerView.h"
#include "App/Palette/FullscreenCaptureTransition.h"
#include "App/Shot/ShotCapturePresentation.h"
#include "Desktop/App/RunningApplication.h"

#include <QApplication>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <string>

namespace vistrel {
namespace {

using namespace vistrel::testing;

// Owns the compositing manager's selection, so the application draws translucent effects.
class CompositorSelection {
public:
    CompositorSelection()
        : m_xcb(xcb_connect(nullptr, nullptr))
        , m_window(xcb_generate_id(m_xcb)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data;
        xcb_create_window(m_xcb, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_xcb, xcb_intern_atom(m_xcb, 0, name.size(), name.c_str()), nullptr);
        xcb_set_selection_owner(m_xcb, m_window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        std::free(xcb_get_input_focus_reply(m_xcb, xcb_get_input_focus(m_xcb), nullptr));
    }
    ~CompositorSelection() {
        xcb_destroy_window(m_xcb, m_window);
        xcb_flush(m_xcb);
        xcb_disconnect(m_xcb);
    }

private:
    xcb_connection_t* m_xcb;
    xcb_window_t m_window;
};

// Three monitors side by side on the one screen, removed again at the end.
class ThreeMonitors {
public:
    ThreeMonitors() {
        QProcess::execute("xrandr", {"--setmonitor", "left", "640/169x1080/286+0+0", "screen"});
        QProcess::execute("xrandr", {"--setmonitor", "middle", "640/169x1080/286+640+0", "none"});
        QProcess::execute("xrandr", {"--setmonitor", "right", "640/169x1080/286+1280+0", "none"});
    }
    ~ThreeMonitors() {
        for (const char* name : {"right", "middle", "left"})
            QProcess::execute("xrandr", {"--delmonitor", name});
        eventually([] { return QGuiApplication::screens().size() == 1; });
    }
};

// A flash is a veil of white over a whole display.
bool isFlash(const QWidget* window) {
    const auto* view = window->findChild<PresentationLayerView*>();
    return view && window->isVisible() && view->root().background() == QColor(Qt::white);
}

class DisplayCaptureEffectsDesktopTests : public RunningApplication {
protected:
    CompositorSelection compositor;
    ThreeMonitors monitors;
};

TEST_F(DisplayCaptureEffectsDesktopTests, ThreeMonitorsGetThreeFlashesAndThreeShotsShrinkIn) {
    ASSERT_TRUE(eventually([] { return QGuiApplication::screens().size() == 3; }));
    QSet<QWidget*> flashes;
    QSet<QWidget*> shrinks;
    QList<QRect> flashed;
    delegate->captureAllDisplays(0, false);
    const auto watch = [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (isFlash(window) && !flashes.contains(window)) {
                flashes.insert(window);
                flashed.append(window->geometry());
            }
            for (ShotController* shot : workspace().orderedShots())
                if (shot->capturePresentation().isShrinking())
                    shrinks.insert(shot->capturePresentation().shrink()->panel());
        }
        return workspace().shotCount() == 3 &&
               std::ranges::all_of(workspace().orderedShots(),
                                   [](ShotController* shot) { return shot->panel()->isVisible(); });
    };
    ASSERT_TRUE(eventually(watch, 15'000)) << alerts.join('\n').toStdString();
    std::sort(flashed.begin(), flashed.end(),
              [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    EXPECT_EQ(flashed, (QList<QRect>{QRect(0, 0, 640, 1080), QRect(640, 0, 640, 1080),
                                     QRect(1280, 0, 640, 1080)}));
    shrinks.remove(nullptr);
    EXPECT_EQ(shrinks.size(), 3);
    for (ShotController* shot : workspace().orderedShots())
        EXPECT_FALSE(shot->capturePresentation().isShrinking());
    keepScreenshot(QStringLiteral("DisplayCapture-landed.png"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

} // namespace
} // namespace vistrel
