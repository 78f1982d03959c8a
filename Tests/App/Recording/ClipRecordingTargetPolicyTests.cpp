#include "App/Recording/ClipRecordingTargetPolicy.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

using namespace ClipRecordingTargetPolicy;

constexpr std::int32_t ownPID = 4242;
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

ClipRecordingDisplaySnapshot secondDisplay() {
    return {77,           Rect(1920, 0, 1280, 1024), 1,
            {1280, 1024}, Rect(1920, 0, 1280, 1024), PixelSize{1280, 1024}};
}

ClipCaptureTarget regionTarget() {
    ClipCaptureTarget target;
    target.displayID = 77;
    target.screenFrame = Rect(1920, 0, 1280, 1024);
    target.sourceRect = Rect(100, 100, 400, 300);
    target.pixelSize = {400, 300};
    target.displaySnapshot = secondDisplay();
    return target;
}

ClipCaptureTarget windowTarget() {
    ClipCaptureTarget target = regionTarget();
    target.windowID = 0x600001;
    target.windowOwnerPID = 1001;
    target.displaySnapshot.reset();
    return target;
}

const std::vector<ClipRecordingDisplaySnapshot> displays = {
    {1, Rect(0, 0, 1920, 1080), 1, {1920, 1080}, Rect(0, 0, 1920, 1080), PixelSize{1920, 1080}},
    secondDisplay()};
const std::vector<ClipRecordingWindowSnapshot> windows = {
    {0x600001, 1001, true, Rect(10, 10, 640, 480)},
    {0x700001, std::nullopt, true, Rect(10, 10, 640, 480)},
    {0x800001, 1002, false, Rect(10, 10, 640, 480)},
    {0x900001, ownPID, true, Rect(10, 10, 640, 480)}};

bool passes(const ClipCaptureTarget& target, bool requireShareable = true,
            const std::vector<ClipRecordingDisplaySnapshot>& current = displays) {
    return matches(target, current, windows, requireShareable, ownPID);
}

TEST(ClipRecordingTargetPolicyTests, RecordedSidesAreEvenAndFromTwoTo3840) {
    const struct {
        std::int64_t side;
        bool passes;
    } cases[] = {{2, true},  {3840, true}, {400, true},  {3842, false},
                 {1, false}, {0, false},   {401, false}, {-2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        for (const bool width : {true, false}) {
            ClipCaptureTarget target = regionTarget();
            (width ? target.pixelSize.width : target.pixelSize.height) = c.side;
            EXPECT_EQ(passes(target), c.passes);
        }
    }
}

TEST(ClipRecordingTargetPolicyTests, ValidRectanglesAreFinitePositiveAndDoNotOverflow) {
    const double huge = std::numeric_limits<double>::max();
    const struct {
        Rect rect;
        bool valid;
    } cases[] = {{Rect(0, 0, 1, 1), true},      {Rect(-5, -5, 10, 10), true},
                 {Rect(0, 0, 0, 10), false},    {Rect(0, 0, 10, -1), false},
                 {Rect(nan, 0, 10, 10), false}, {Rect(0, infinity, 10, 10), false},
                 {Rect(0, 0, nan, 10), false},  {Rect(huge, 0, huge, 10), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.origin.x << " " << c.rect.size.width);
        EXPECT_EQ(validRect(c.rect), c.valid);
    }
}

TEST(ClipRecordingTargetPolicyTests, ARegionMayTouchTheDisplaysFarEdgesButNotPassThem) {
    const struct {
        const char* name;
        Rect source;
        bool passes;
    } cases[] = {
        {"whole display", Rect(0, 0, 1280, 1024), true},
        {"far edges touching", Rect(880, 724, 400, 300), true},
        {"one point right", Rect(881, 724, 400, 300), false},
        {"one point below", Rect(880, 725, 400, 300), false},
        {"left of the display", Rect(-1, 0, 400, 300), false},
        {"inverted", Rect(100, 100, -400, 300), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipCaptureTarget target = regionTarget();
        target.sourceRect = c.source;
        EXPECT_EQ(passes(target), c.passes);
    }
}

TEST(ClipRecordingTargetPolicyTests, AnyChangeOfTheChosenDisplayMakesTheTargetUnavailable) {
    using Change = std::function<void(ClipRecordingDisplaySnapshot&)>;
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"another backing scale", [](auto& d) { d.backingScale = 2; }},
        {"moved", [](auto& d) { d.frame.origin.x = 1921; }},
        {"another resolution",
         [](auto& d) {
             d.physicalSize = {2560, 2048};
         }},
        {"another shareable frame", [](auto& d) { d.shareableFrame = Rect(0, 0, 1280, 1024); }},
        {"no shareable size", [](auto& d) { d.shareableSize.reset(); }},
        {"disconnected", [](auto& d) { d.id = 78; }},
    };
    ASSERT_TRUE(passes(regionTarget()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClipRecordingDisplaySnapshot> current = displays;
        c.change(current[1]);
        EXPECT_FALSE(passes(regionTarget(), true, current));
    }
}

TEST(ClipRecordingTargetPolicyTests, TheChosenSnapshotMustDescribeTheTargetsDisplay) {
    ClipCaptureTarget withoutShareable = regionTarget();
    withoutShareable.displaySnapshot->shareableFrame.reset();
    withoutShareable.displaySnapshot->shareableSize.reset();
    std::vector<ClipRecordingDisplaySnapshot> screensOnly = displays;
    for (auto& display : screensOnly) {
        display.shareableFrame.reset();
        display.shareableSize.reset();
    }
    EXPECT_TRUE(passes(withoutShareable, false, screensOnly));
    EXPECT_FALSE(passes(withoutShareable, true, displays));

    ClipCaptureTarget noSnapshot = regionTarget();
    noSnapshot.displaySnapshot.reset();
    EXPECT_FALSE(passes(noSnapshot, false));
    ClipCaptureTarget otherDisplay = regionTarget();
    otherDisplay.displayID = 1;
    EXPECT_FALSE(passes(otherDisplay));
    ClipCaptureTarget withOwner = regionTarget();
    withOwner.windowOwnerPID = 1001;
    EXPECT_FALSE(passes(withOwner));
    ClipCaptureTarget zeroScale = regionTarget();
    zeroScale.displaySnapshot->backingScale = 0;
    EXPECT_FALSE(passes(zeroScale, false));
}

TEST(ClipRecordingTargetPolicyTests, AWindowMustStillBeOnScreenWithTheSameOtherOwner) {
    const struct {
        const char* name;
        std::uint32_t window;
        std::optional<std::int32_t> owner;
        bool passes;
    } cases[] = {
        {"unchanged", 0x600001, 1001, true},
        {"gone", 0x600002, 1001, false},
        {"owner now reports no process", 0x700001, 1001, false},
        {"off screen", 0x800001, 1002, false},
        {"our own window", 0x900001, ownPID, false},
        {"another owner", 0x600001, 1002, false},
        {"no owner in the target", 0x600001, std::nullopt, false},
        {"window zero", 0, 1001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipCaptureTarget target = windowTarget();
        target.windowID = c.window;
        target.windowOwnerPID = c.owner;
        EXPECT_EQ(passes(target), c.passes);
    }
}

} // namespace
} // namespace vistrel
