#include "ShellFakes.h"

#include "App/Sound/FeedbackRecording.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

ImageAsset::Pointer asset(QColor color = Qt::red) {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return *ImageAsset::fromImage(image, QUuid::createUuid());
}

struct Launched : ::testing::Test {
    ShellFixture shell;
    Launched() { shell.delegate->applicationDidFinishLaunching(); }
    ShellCaptureService::Callbacks& callbacks() { return shell.capture->callbacks; }
};

} // namespace

TEST_F(Launched, ACaptureCommandRemembersTheActiveShotAndClearsIt) {
    const QUuid active = QUuid::createUuid();
    shell.workspace->active = active;
    shell.delegate->captureRegion();
    ASSERT_EQ(shell.capture->starts.size(), 1u);
    EXPECT_EQ(shell.capture->starts[0].mode, ShellCaptureService::Mode::region);
    EXPECT_TRUE(shell.capture->starts[0].allowsIntentSwitch);
    EXPECT_EQ(shell.delegate->captureReturnID(), active);
    EXPECT_FALSE(shell.workspace->active);

    shell.delegate->capturePrevious();
    EXPECT_EQ(shell.capture->starts.size(), 2u);
    EXPECT_TRUE(shell.capture->starts[1].previousRegion);
}

TEST_F(Launched, TheGateRefusesWhileACaptureIsUnderWayOrQuitting) {
    shell.capture->working = true;
    shell.delegate->captureRegion();
    shell.delegate->captureDisplay();
    EXPECT_TRUE(shell.capture->starts.empty());
    EXPECT_TRUE(shell.capture->allDisplayStarts.empty());

    shell.capture->working = false;
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    shell.delegate->captureWindow();
    EXPECT_TRUE(shell.capture->starts.empty());
}

TEST_F(Launched, AFinishedCaptureBecomesAnActiveShotAndIsCopied) {
    shell.delegate->captureRegion();
    callbacks().onCapture(asset(), "Shot", QRectF(10, 10, 40, 30));
    ASSERT_EQ(shell.workspace->presented.size(), 1u);
    EXPECT_EQ(shell.workspace->presented[0].title, QString("Shot"));
    EXPECT_EQ(shell.workspace->presented[0].presentation.captureFrame, QRectF(10, 10, 40, 30));
    EXPECT_EQ(shell.workspace->copyActiveCalls, 1);

    (void)shell.defaults->set("automaticCopy", false);
    callbacks().onCapture(asset(), "Second", {});
    EXPECT_EQ(shell.workspace->copyActiveCalls, 1);
}

TEST_F(Launched, ACaptureArrivingWhileQuittingIsDropped) {
    shell.delegate->applicationShouldTerminate();
    callbacks().onCapture(asset(), "Late", {});
    EXPECT_TRUE(shell.workspace->presented.empty());
}

TEST_F(Launched, TheDisplayUnderThePointerIsPresentedLastAndAlone) {
    std::vector<ShellCaptureService::DisplayCapture> captures{
        {1, asset(), "A", QRectF(0, 0, 10, 10), false},
        {2, asset(), "B", QRectF(10, 0, 10, 10), true},
        {3, asset(), "C", QRectF(20, 0, 10, 10), false}};
    callbacks().onFullDisplayCapture(captures, {{4, {"D failed", false}}});

    ASSERT_EQ(shell.workspace->presented.size(), 3u);
    EXPECT_EQ(shell.workspace->presented[0].title, QString("A"));
    EXPECT_EQ(shell.workspace->presented[1].title, QString("C"));
    EXPECT_EQ(shell.workspace->presented[2].title, QString("B"));
    EXPECT_FALSE(shell.workspace->presented[0].presentation.activate);
    EXPECT_TRUE(shell.workspace->presented[2].presentation.activate);
    EXPECT_EQ(shell.workspace->presented[2].presentation.displayCaptureFrame,
              QRectF(10, 0, 10, 10));
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].contains(L10n::captureDisplayPartialFailure(1, 3) + "\nD failed"));
}

TEST_F(Launched, AClipboardCaptureCopiesOnlyAfterItsDocumentIsStored) {
    shell.delegate->startCapture({}, true);
    EXPECT_TRUE(shell.delegate->clipboardCaptureRequested());
    callbacks().onCapture(asset(), "Clip", {});
    EXPECT_TRUE(shell.workspace->presented.empty());
    ASSERT_TRUE(shell.delegate->hasClipboardDelivery());

    // A new capture waits until the delivery is over.
    shell.delegate->captureRegion();
    EXPECT_EQ(shell.capture->starts.size(), 1u);

    runUntil([&] { return !shell.delegate->hasClipboardDelivery(); });
    EXPECT_EQ(shell.workspace->events, (QStringList{"store Clip", "copy Clip"}));
    EXPECT_TRUE(shell.alerts.isEmpty());
    shell.delegate->captureRegion();
    EXPECT_EQ(shell.capture->starts.size(), 2u);
}

TEST_F(Launched, AClipboardCaptureWhoseStoreFailsCopiesNothing) {
    shell.workspace->failingTitles.insert("Clip");
    shell.delegate->startCapture({}, true);
    callbacks().onCapture(asset(), "Clip", {});
    runUntil([&] { return !shell.delegate->hasClipboardDelivery(); });

    EXPECT_TRUE(shell.workspace->copied.empty());
    ASSERT_EQ(shell.alerts.size(), 1);
    // The store's failure is reported once, though the copy failed for it too.
    EXPECT_EQ(shell.alerts[0].count("Could not store Clip"), 1);
}

TEST_F(Launched, AClipboardBatchStoresEveryDisplayAndCopiesThePreferredOne) {
    shell.delegate->captureAllDisplays(0, true);
    callbacks().onFullDisplayCapture(
        {{1, asset(), "A", {}, false}, {2, asset(), "B", {}, true}, {3, asset(), "C", {}, false}},
        {});
    runUntil([&] { return !shell.delegate->hasClipboardDelivery(); });
    EXPECT_EQ(shell.workspace->events, (QStringList{"store A", "store B", "store C", "copy B"}));
    EXPECT_TRUE(shell.workspace->presented.empty());
}

namespace {

// A capture that became shots sounds the shutter once, a clipboard capture clicks once it is
// on the clipboard; whatever failed or was dropped is silent.
struct CaptureCueCase {
    const char* name;
    std::function<void(ShellFixture&)> deliver;
    std::vector<FeedbackCue> cues;
};

class CaptureCueTests : public ::testing::TestWithParam<CaptureCueCase> {};

std::vector<ShellCaptureService::DisplayCapture> threeDisplays() {
    return {
        {1, asset(), "A", {}, false}, {2, asset(), "B", {}, true}, {3, asset(), "C", {}, false}};
}

} // namespace

TEST_P(CaptureCueTests, EachDeliverySoundsAtMostOnce) {
    FeedbackRecording feedback;
    ShellFixture shell;
    shell.delegate->applicationDidFinishLaunching();
    GetParam().deliver(shell);
    runUntil([&] { return !shell.delegate->hasClipboardDelivery(); });
    std::vector<FeedbackCue> cues;
    for (const FeedbackPlaybackRequest& request : feedback.played())
        cues.push_back(request.cue);
    EXPECT_EQ(cues, GetParam().cues);
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, CaptureCueTests,
    ::testing::Values(
        CaptureCueCase{
            "Region",
            [](ShellFixture& shell) { shell.capture->callbacks.onCapture(asset(), "Shot", {}); },
            {FeedbackCue::shutter}},
        CaptureCueCase{"WhileQuitting",
                       [](ShellFixture& shell) {
                           shell.delegate->applicationShouldTerminate();
                           shell.capture->callbacks.onCapture(asset(), "Late", {});
                       },
                       {}},
        CaptureCueCase{"AllDisplays",
                       [](ShellFixture& shell) {
                           shell.capture->callbacks.onFullDisplayCapture(threeDisplays(), {});
                       },
                       {FeedbackCue::shutter}},
        CaptureCueCase{
            "NoDisplayCaptured",
            [](ShellFixture& shell) {
                shell.capture->callbacks.onFullDisplayCapture({}, {{4, {"D failed", false}}});
            },
            {}},
        CaptureCueCase{"Clipboard",
                       [](ShellFixture& shell) {
                           shell.delegate->startCapture({}, true);
                           shell.capture->callbacks.onCapture(asset(), "Clip", {});
                       },
                       {FeedbackCue::click}},
        CaptureCueCase{"ClipboardBatch",
                       [](ShellFixture& shell) {
                           shell.delegate->captureAllDisplays(0, true);
                           shell.capture->callbacks.onFullDisplayCapture(threeDisplays(), {});
                       },
                       {FeedbackCue::click}},
        CaptureCueCase{"ClipboardStoreFailed",
                       [](ShellFixture& shell) {
                           shell.workspace->failingTitles.insert("Clip");
                           shell.delegate->startCapture({}, true);
                           shell.capture->callbacks.onCapture(asset(), "Clip", {});
                       },
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Launched, CancellingReturnsToTheShotThatWasActive) {
    FakeShotWorkspace::Presentation presentation;
    shell.workspace->present(std::make_unique<DocumentSession>(asset(), "Open"), presentation);
    const QUuid open = *shell.workspace->active;
    shell.delegate->captureRegion();
    EXPECT_FALSE(shell.workspace->active);
    callbacks().onCancel();
    EXPECT_EQ(shell.workspace->active, open);
}
