#include "App/Recording/ClipRecordingTargetEnvironment.h"

#include "Platform/ScreenCapture/FakeScreenCapture.h"

#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vistrel {
namespace {

ScreenDisplay screen(std::uint32_t id, Rect frame, double scale) {
    ScreenDisplay display;
    display.displayID = id;
    display.frame = frame;
    display.scale = scale;
    display.nativeGeometry = QRect(int(frame.minX() * scale), 0, int(frame.width() * scale),
                                   int(frame.height() * scale));
    return display;
}

struct ClipRecordingTargetEnvironmentTests : ::testing::Test {
    FakeScreenCapture capture;
    ClipRecordingTargetEnvironment environment = ClipRecordingTargetEnvironment::system(capture);

    ClipRecordingTargetEnvironmentTests() {
        capture.screenDisplays = {screen(1, Rect(0, 0, 1440, 900), 2),
                                  screen(2, Rect(1440, 0, 1920, 1080), 1)};
        capture.content.displays = {{2, Rect(1440, 0, 1920, 1080), 1920, 1080, 1},
                                    {9, Rect(0, 0, 800, 600), 800, 600, 1},
                                    {1, Rect(0, 0, 1440, 900), 1440, 900, 2}};
        capture.content.windows = {
            {0x400001, Rect(10, 10, 300, 200), "Mail", ShareableApplication{1001}, true, 0, 1},
            {0x400002, Rect(10, 10, 300, 200), "", std::nullopt, true, 0, 1}};
    }
};

TEST_F(ClipRecordingTargetEnvironmentTests, ContentKeepsOnlySharedDisplaysWithAScreenInItsOrder) {
    const ClipRecordingContentSnapshot content = runUntilComplete(environment.content());
    ASSERT_EQ(content.displays.size(), 2u);
    EXPECT_EQ(content.displays[0], (ClipRecordingDisplaySnapshot{2,
                                                                 Rect(1440, 0, 1920, 1080),
                                                                 1,
                                                                 {1920, 1080},
                                                                 Rect(1440, 0, 1920, 1080),
                                                                 PixelSize{1920, 1080}}));
    EXPECT_EQ(content.displays[1].id, 1u);
    EXPECT_EQ(content.displays[1].physicalSize, (PixelSize{2880, 1800}));
    EXPECT_EQ(content.displays[1].shareableSize, (PixelSize{1440, 900}));
    ASSERT_EQ(content.windows.size(), 2u);
    EXPECT_EQ(content.windows[0].ownerPID, 1001);
    EXPECT_EQ(content.windows[1].ownerPID, std::nullopt);

    const auto screens = environment.displays();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_FALSE(screens[0].shareableFrame);
}

TEST_F(ClipRecordingTargetEnvironmentTests, AWindowTargetIsCheckedAgainstItsWindowAlone) {
    ClipCaptureTarget target;
    target.sourceRect = Rect(0, 0, 300, 200);
    target.pixelSize = {300, 200};
    target.windowID = 0x400001;
    target.windowOwnerPID = 1001;
    EXPECT_TRUE(runUntilComplete(environment.targetMatches(target)));
    target.windowOwnerPID = std::int32_t(getpid());
    EXPECT_FALSE(runUntilComplete(environment.targetMatches(target)));
    target.windowOwnerPID = 1001;
    capture.content.windows.erase(capture.content.windows.begin());
    EXPECT_FALSE(runUntilComplete(environment.targetMatches(target)));
}

TEST_F(ClipRecordingTargetEnvironmentTests, ADisplayTargetFollowsTheSharedDisplays) {
    ClipCaptureTarget target;
    target.displayID = 2;
    target.screenFrame = Rect(1440, 0, 1920, 1080);
    target.sourceRect = Rect(0, 0, 1920, 1080);
    target.pixelSize = {1920, 1080};
    target.displaySnapshot = runUntilComplete(environment.content()).displays[0];
    EXPECT_TRUE(runUntilComplete(environment.targetMatches(target)));
    capture.content.displays.erase(capture.content.displays.begin());
    EXPECT_FALSE(runUntilComplete(environment.targetMatches(target)));
}

} // namespace
} // namespace vistrel
