#include "App/Output/Export/ImageExportController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Output/Export/ExportFileOptions.h"
#include "App/Output/ExportTestHost.h"
#include "App/Output/PreviewImageView.h"
#include "Desktop/Support/DesktopProcess.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0)
        << arguments.join(' ').toStdString();
}

QStringList centreOf(const QWidget* widget) {
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    return {QString::number(global.x()), QString::number(global.y())};
}

// Where the window's pictures go for a person to look at.
QString screenshotPath(const QString& name) {
    const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOTS", QDir::tempPath());
    return QDir(folder).filePath(name);
}

TEST(ExportWindowDesktop, TypedSizesAndTheRealSaveDialogWriteTheFile) {
    QTemporaryDir folder;
    const RenderSnapshot shot = exportFixture(800, 600, "Desktop export");
    auto host = std::make_shared<ExportTestHost>(shot);
    auto controller = ImageExportController::make(host, shot, {host->defaults}).value();
    controller->show();
    QWidget* window = controller->window();
    window->move(20, 20);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(
        DesktopProcess::runEventsUntil([&] { return !controller->preview()->image().isNull(); }));

    QLineEdit* width = controller->fileOptions()->width();
    xdotool(QStringList{"mousemove", "--sync"} + centreOf(width));
    xdotool({"click", "--repeat", "3", "1"});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "30", "400"});
    xdotool({"key", "Tab"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller->fileOptions()->height()->text() == "300"; }));
    EXPECT_TRUE(window->grab().save(screenshotPath("export-window.png")));

    xdotool(QStringList{"mousemove", "--sync"} + centreOf(controller->saveButton()));
    xdotool({"click", "1"});
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] {
        dialog = window->findChild<QFileDialog*>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_TRUE(controller->isBusy());
    EXPECT_TRUE(dialog->grab().save(screenshotPath("export-dialog.png")));
    const QString path = folder.filePath("typed");
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "20", path});
    xdotool({"key", "Return"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller->isRetired() && host->exports.pendingCount() == 0; }));
    // The name was typed without an extension; the dialog adds the format's.
    QImageReader written(path + ".png");
    EXPECT_EQ(written.size(), QSize(400, 300));
    EXPECT_EQ(host->successes, 1);
}

TEST(ExportWindowDesktop, EscapeClosesTheWindow) {
    const RenderSnapshot shot = exportFixture(320, 200);
    auto host = std::make_shared<ExportTestHost>(shot);
    auto controller = ImageExportController::make(host, shot, {host->defaults}).value();
    bool closed = false;
    controller->onClose = [&] { closed = true; };
    controller->show();
    QWidget* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return window->isActiveWindow(); }));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return closed; }));
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace vistrel
