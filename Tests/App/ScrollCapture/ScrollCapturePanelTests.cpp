#include "ScrollCaptureFixture.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/LabelFit.h"
#include "App/ScrollCapture/ScrollCapturePanel.h"
#include "App/ScrollCapture/ScrollCapturePlacement.h"
#include "App/Shot/ShotScreens.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Presentation = ScrollCaptureController::Presentation;

// The bar through a capture's states, rendered in both looks into
// WindowGallery/scroll-capture-<state>-<look>-<language>.png for a person to look at, each
// checked for cut labels on the way. Runs in English and, as AppTests.korean, in Korean.
struct ScrollCapturePanelLabelsFitTests : ScrollCaptureFixture {
    ScrollCapturePanelLabelsFitTests() {
        ChromePopupLook::install();
        QDir().mkpath(QStringLiteral("WindowGallery"));
    }
    ~ScrollCapturePanelLabelsFitTests() override {
        ChromeEnvironment::shared().setAppearance(Appearance::light);
    }

    // An area in the middle of the screen, so that the bar has a clear place below it.
    ScrollCaptureRequest barRequest() {
        ScrollCaptureRequest made = request();
        const Rect screen = ShotScreens::connected().front().frame;
        made.presentationFrame = Rect(screen.midX() - 5, screen.midY() - 5, 10, 10);
        return made;
    }
    ScrollCapturePanel& panel() { return *controller.panel(); }
    QString progress() { return panel().progressLabel()->text(); }
    bool finishEnabled() { return panel().finishButton()->isEnabled(); }

    void save(const QString& state) {
        ScrollCapturePanel& bar = panel();
        // The layout follows a new text at the next pass of the event loop.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(bar.size(), QSize(540, 70));
        EXPECT_EQ(vistrel::testing::clippedLabels(bar), QStringList()) << state.toStdString();
        const bool dark = ChromeEnvironment::isDark(&bar);
        const QString file =
            QStringLiteral("WindowGallery/scroll-capture-%1-%2-%3.png")
                .arg(state, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                     L10n::language());
        EXPECT_TRUE(bar.grab().save(file)) << file.toStdString();
    }
};

struct ScrollCapturePlacementTests : ::testing::Test {
    // Two screens side by side, y up; the main one with a 30-point panel at its top.
    const std::vector<ShotScreen> screens{
        {Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050), 1, 1},
        {Rect(1920, 0, 1280, 1024), Rect(1920, 0, 1280, 1024), 1, 2}};
    const Size bar{540, 70};
};

} // namespace

TEST_F(ScrollCapturePanelLabelsFitTests, ShowsTheCaptureThroughItsStates) {
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(int(look));
        ChromeEnvironment::shared().setAppearance(look);
        ParkedContinuation<> delivered;
        controller.onComplete = [&](ImageAsset::Pointer, QString, Rect) -> Task<void> {
            co_await delivered;
        };
        ASSERT_TRUE(controller.start(barRequest(), Presentation::progressBar));
        ASSERT_TRUE(controller.panel());
        EXPECT_TRUE(panel().isVisible());
        EXPECT_EQ(progress(), L10n::scrollCaptureProgress(0, 0));
        EXPECT_FALSE(finishEnabled()) << "nothing to finish on yet";
        save(QStringLiteral("start"));

        frame(0);
        nextFrame();
        frame(40);
        EXPECT_EQ(progress(), L10n::scrollCaptureProgress(800, 640));
        EXPECT_TRUE(finishEnabled());
        save(QStringLiteral("growing"));

        nextFrame();
        frame(9000);
        EXPECT_EQ(progress(), L10n::scrollCaptureOverlapHint());
        EXPECT_FALSE(finishEnabled());
        save(QStringLiteral("overlap"));

        nextFrame();
        frame(40);
        panel().finishButton()->click();
        EXPECT_FALSE(finishEnabled()) << "pressed once";
        nextFrame();
        frame(40);
        runUntil([&] { return delivered.isParked(); });
        EXPECT_EQ(progress(), L10n::scrollCaptureFinishing());
        EXPECT_FALSE(panel().cancelButton()->isEnabled());
        save(QStringLiteral("finishing"));
        delivered.resume();
        runUntil([&] { return !controller.isBusy(); });
        EXPECT_FALSE(panel().isVisible());
        EXPECT_EQ(controller.phase(), Phase::completed);
    }
}

TEST_F(ScrollCapturePanelLabelsFitTests, EscapeCancelsExceptWhileTheImageIsMade) {
    ASSERT_TRUE(controller.start(barRequest(), Presentation::progressBar));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&panel(), &enter);
    EXPECT_EQ(controller.phase(), Phase::capturing) << "no frame to finish on";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&panel(), &escape);
    EXPECT_EQ(controller.phase(), Phase::cancelled);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(ScrollCapturePlacementTests, TheBarKeepsClearOfTheRegion) {
    const struct {
        const char* name;
        Rect region;
        Rect frame;
        bool unmapsForGrab;
    } cases[] = {
        {"bottom of the region's screen", Rect(100, 300, 800, 600), Rect(690, 40, 540, 70), false},
        {"top when the bottom is covered", Rect(0, 0, 1920, 500), Rect(690, 940, 540, 70), false},
        {"the other screen's bottom", Rect(0, 0, 1920, 1080), Rect(2290, 40, 540, 70), false},
        {"on its own screen first", Rect(2000, 100, 300, 300), Rect(2290, 914, 540, 70), false},
        {"nowhere clear", Rect(0, 0, 3200, 1080), Rect(690, 40, 540, 70), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = ScrollCapturePlacement::choose(bar, c.region, screens);
        EXPECT_EQ(placed.frame, c.frame);
        EXPECT_EQ(placed.unmapsForGrab, c.unmapsForGrab);
    }
}
