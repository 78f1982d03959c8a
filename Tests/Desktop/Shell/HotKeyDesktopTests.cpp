#include "App/Shell/AppDelegate.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/RecordingStopShortcut.h"
#include "Platform/HotKeys/XcbRecordingStopRegistry.h"
#include "Platform/HotKeys/XcbShortcutRegistry.h"

#include "VistrelKit/Diagnostics/CapturingLogSink.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "../../App/Shell/ShellFakes.h"
#include "Support/EventWait.h"

#include <QElapsedTimer>
#include <QProcess>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

void pressKeys(const QString& keys) {
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", keys}), 0);
}

bool hasLine(const CapturingLogSink& sink, const std::string& start) {
    for (const auto& entry : sink.entries())
        if (entry.category == "HotKeys" && entry.message.rfind(start, 0) == 0)
            return true;
    return false;
}

// Another X client holding a key grab on the root window.
struct OtherClient {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~OtherClient() { xcb_disconnect(connection); }
    void grab(std::uint8_t keycode, std::uint16_t modifiers) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_grab_key(connection, 0, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
};

} // namespace

TEST(HotKeyDesktop, ARealChordPressReachesItsToken) {
    CapturingLogSink log;
    XcbShortcutRegistry registry(log);
    std::vector<std::uint32_t> received;
    registry.received = [&](std::uint32_t token) { received.push_back(token); };
    const auto token = registry.registerChord(ShortcutChord::systemRegion);
    ASSERT_TRUE(token);

    pressKeys("ctrl+shift+4");
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received, (std::vector<std::uint32_t>{*token}));
    EXPECT_TRUE(hasLine(log, "HotKeyRegistered token=1 keyCode=21 modifiers=768"));
    EXPECT_TRUE(hasLine(log, "HotKeyCarbonReceipt token=1"));

    // Caps Lock on does not hide the chord.
    pressKeys("Caps_Lock");
    pressKeys("ctrl+shift+4");
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    pressKeys("Caps_Lock");

    EXPECT_TRUE(registry.unregister(*token));
    pressKeys("ctrl+shift+4");
    EXPECT_FALSE(waitFor([&] { return received.size() == 3; }, 500));
}

TEST(HotKeyDesktop, AChordAnotherClientGrabbedFirstFailsToRegister) {
    OtherClient other;
    // Ctrl+Shift+5: X key code 14 under the evdev rules.
    other.grab(14, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
    CapturingLogSink log;
    XcbShortcutRegistry registry(log);
    const auto token = registry.registerChord(ShortcutChord::systemPalette);
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error().code, XcbKeyGrabber::takenByAnotherClient);
    EXPECT_TRUE(hasLine(log, "HotKeyRegistrationFailed token=1 keyCode=23 modifiers=768"));
    // Nothing half-grabbed stays behind: another chord still works.
    EXPECT_TRUE(registry.registerChord(ShortcutChord::systemRegion));
}

TEST(HotKeyDesktop, CtrlShift4StartsARegionCaptureThroughTheGate) {
    ShellFixture shell({"vistrel"}, [](AppDelegate::Environment& environment) {
        environment.makeHotKeys = [](const ShortcutProfile& profile, ShortcutRecovery& recovery,
                                     std::function<void(CaptureShortcutCommand)> action) {
            return HotKeys::make(profile, recovery, std::move(action));
        };
    });
    shell.delegate->applicationDidFinishLaunching();
    ASSERT_NE(shell.delegate->hotKeys(), nullptr);
    ASSERT_TRUE(shell.delegate->hotKeys()->lastReconcileResult()->fullyApplied());

    pressKeys("ctrl+shift+4");
    ASSERT_TRUE(waitFor([&] { return !shell.capture->starts.empty(); }));
    EXPECT_EQ(shell.capture->starts[0].mode, ShellCaptureService::Mode::region);

    // While the selection is up a second press is refused by the gate.
    shell.capture->working = true;
    pressKeys("ctrl+shift+4");
    waitFor([] { return false; }, 300);
    EXPECT_EQ(shell.capture->starts.size(), 1u);
}

TEST(HotKeyDesktop, TheStopChordIsLiveOnlyWhileStarted) {
    int stops = 0;
    RecordingStopShortcut shortcut(std::make_unique<XcbRecordingStopRegistry>(), [&] { ++stops; });
    pressKeys("super+ctrl+Escape");
    EXPECT_FALSE(waitFor([&] { return stops > 0; }, 300));

    ASSERT_TRUE(shortcut.start());
    pressKeys("super+ctrl+Escape");
    ASSERT_TRUE(waitFor([&] { return stops == 1; }));

    ASSERT_TRUE(shortcut.stop());
    pressKeys("super+ctrl+Escape");
    EXPECT_FALSE(waitFor([&] { return stops > 1; }, 500));
}
