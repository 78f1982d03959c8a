#include "App/Shell/SampleImage.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "../../App/Shell/ShellFakes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMenu>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// Where the pictures of this suite go, for a person to look at.
QString picturePath(const QString& name) {
    const QString folder = qEnvironmentVariable("VISTREL_TEST_PICTURES", QDir::tempPath());
    return QDir(folder).filePath(name);
}

} // namespace

TEST(StatusMenuDesktop, TheMenuOpensWithTheCaptureCommandsFirst) {
    ShellFixture shell;
    shell.delegate->applicationDidFinishLaunching();
    QMenu& menu = *shell.delegate->statusMenu();
    menu.popup(QPoint(200, 100));
    QElapsedTimer timer;
    timer.start();
    runUntil([&] { return menu.isVisible() || timer.elapsed() > 5'000; });
    ASSERT_TRUE(menu.isVisible());
    const QList<QAction*> actions = menu.actions();
    ASSERT_GE(actions.size(), 3);
    // Without hot keys the shortcut's state is unknown: that line asks for attention first.
    EXPECT_EQ(actions[0]->objectName(), QString("status.dynamic.attention"));
    EXPECT_EQ(actions[0]->text(), L10n::captureStatusUnknown());
    EXPECT_EQ(actions[2]->objectName(), QString("captureRegion"));
    EXPECT_EQ(actions[2]->text(), L10n::captureRegion());
    EXPECT_TRUE(actions[2]->isEnabled());
    EXPECT_EQ(actions.back()->text(), L10n::quitApp());
    const QImage picture = menu.grab().toImage();
    EXPECT_GT(picture.height(), 200);
    picture.save(picturePath("vistrel-status-menu.png"));
    menu.hide();
}

TEST(StatusMenuDesktop, TheSampleImageIsDrawnTheSameEveryTime) {
    const QImage first = SampleImage::make();
    EXPECT_EQ(first.size(), QSize(1200, 800));
    EXPECT_EQ(first, SampleImage::make());
    // The background, then the first card's blue.
    EXPECT_EQ(first.pixel(5, 5), qRgb(249, 249, 249));
    EXPECT_EQ(first.pixel(64 + 124, 800 - 285 - 20), qRgb(0x00, 0x7A, 0xFF));
    first.save(picturePath("vistrel-sample.png"));
}
