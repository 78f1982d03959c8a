// The main road of the running application, driven as a person drives it: the capture chord,
// a dragged region, the shot window over it and the stored shot, then markup, copy and save.

#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Shot/ShotEditorBridge.h"
#include "App/Shot/ShotImageView.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/App/SavePanelAnswer.h"

#include "VistrelKit/Document/Annotation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class CaptureToShotDesktopTests : public RunningApplication {
protected:
    // Ctrl+Shift+4, then a drag from (left, top) to (right, bottom) in X coordinates.
    ShotController* captureRegionByHand(int left, int top, int right, int bottom) {
        xdotool({"mousemove", QString::number(left), QString::number(top)});
        xdotool({"key", "--clearmodifiers", "ctrl+shift+4"});
        if (!eventually([&] { return keyOverlay() && !keyOverlay()->image().isNull(); }))
            return nullptr;
        drag({left, top}, {right, bottom});
        return shownShot();
    }
};

TEST_F(CaptureToShotDesktopTests, TheChordAndADragGiveAShotWindowOverTheRegionAndAStoredShot) {
    ShotController* shot = captureRegionByHand(400, 300, 720, 540);
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    const QImage expected = picture.copy(400, 300, 320, 240);

    EXPECT_TRUE(samePixels(*shot->session()->snapshot().asset()->image(), expected));
    // Once the arrival's snap has settled.
    ASSERT_TRUE(eventually(
        [&] { return shot->imageView()->geometry() == shot->imageView()->restingGeometry(); }));
    const QRect shown(shot->imageView()->mapToGlobal(QPoint(0, 0)), shot->imageView()->size());
    EXPECT_EQ(shown, QRect(400, 300, 320, 240));
    keepScreenshot(QStringLiteral("CaptureToShot-shot.png"));

    const QUuid id = shot->id();
    ASSERT_TRUE(eventually([&] { return stored(id).has_value(); }));
    const auto snapshot = stored(id);
    EXPECT_TRUE(samePixels(*snapshot->asset()->image(), expected));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(CaptureToShotDesktopTests, APlainDesktopBackgroundIsStoredOpaque) {
    const QRgb background = qRgb(0x5b, 0x7f, 0xa8);
    display.fillRoot(background);
    ShotController* shot = captureRegionByHand(300, 200, 500, 360);
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    QImage expected(200, 160, QImage::Format_RGB32);
    expected.fill(background);

    const QUuid id = shot->id();
    ASSERT_TRUE(eventually([&] { return stored(id).has_value(); }));
    EXPECT_TRUE(samePixels(*stored(id)->asset()->image(), expected));
}

TEST_F(CaptureToShotDesktopTests, AMarkedUpShotIsCopiedAndSavedWithItsMarkup) {
    ShotController* shot = captureRegionByHand(200, 200, 520, 440);
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();

    // The pencil of the shot's tool bar opens its editor.
    xdotool({"mousemove", "360", "320"});
    auto* pencil = shot->panel()->findChild<QAbstractButton*>(QStringLiteral("shot.pencil"));
    ASSERT_NE(pencil, nullptr);
    ASSERT_TRUE(eventually([&] { return pencil->isVisible(); }));
    click(globalCentre(*pencil));
    ASSERT_TRUE(eventually([&] { return shot->editor() && shot->editor()->isVisible(); }));
    auto& editor = static_cast<ShotEditorBridge*>(shot->editor())->controller();

    // A red rectangle through the canvas's rectangle tool, drawn by hand.
    editor.canvas().setTool(EditorTool::rectangle);
    QWidget& canvas = editor.canvas();
    const QPoint from = canvas.mapToGlobal(canvas.rect().center() - QPoint(60, 40));
    const QPoint to = canvas.mapToGlobal(canvas.rect().center() + QPoint(60, 40));
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", QString::number(from.x() + 30), QString::number(from.y() + 20)});
    xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(eventually([&] { return !shot->session()->document().edits.annotations.empty(); }));
    keepScreenshot(QStringLiteral("CaptureToShot-editor.png"));

    // Done brings the shot back, showing its markup.
    editor.done();
    ASSERT_TRUE(eventually([&] { return !shot->hasEditor() && shot->panel()->isVisible(); }));

    shot->copyImage(false);
    ASSERT_TRUE(eventually([&] { return workspace().clipboard().pendingCount() == 0; }));
    const QByteArray png =
        DesktopProcess::run("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"})
            .standardOutput;
    const QImage copied = QImage::fromData(png);
    ASSERT_EQ(copied.size(), QSize(320, 240));
    EXPECT_FALSE(samePixels(copied, picture.copy(200, 200, 320, 240))) << "the markup is copied";

    // The first save asks where, proposing the output folder; Return confirms it.
    SavePanelAnswer confirm([] { keepScreenshot(QStringLiteral("CaptureToShot-save.png")); });
    shot->saveImage(false);
    confirm.stop();
    EXPECT_EQ(confirm.proposedFolder(), savedFolder());
    const QString saved = savedFolder();
    ASSERT_TRUE(eventually([&] { return !QDir(saved).entryList({"*.png"}).isEmpty(); }));
    const QString file = QDir(saved).filePath(QDir(saved).entryList({"*.png"}).first());
    ASSERT_TRUE(eventually([&] { return workspace().fileExports().pendingCount() == 0; }));
    EXPECT_TRUE(samePixels(QImage(file), copied));

    const QUuid id = shot->id();
    const auto edits = shot->session()->document().edits;
    ASSERT_TRUE(eventually([&] {
        const auto snapshot = stored(id);
        return snapshot && snapshot->document().edits == edits;
    }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

} // namespace
} // namespace vistrel
