#include "App/Output/Composition/ImageCompositionController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Output/Composition/CompositionWindow.h"
#include "App/Output/PreviewImageView.h"
#include "Desktop/Support/DesktopProcess.h"

#include <QDir>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

ImageCompositionInput inputOf(const QString& name, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return {name,
            DocumentAsset::make(ImageAsset::pngData(image).value(), QUuid::createUuid()).value()};
}

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0)
        << arguments.join(' ').toStdString();
}

QStringList screenPoint(const QWidget* widget, QPoint local) {
    const QPoint global = widget->mapToGlobal(local);
    return {QString::number(global.x()), QString::number(global.y())};
}

TEST(CompositionWindowDesktop, ARowClickedAndMovedDownChangesTheOrder) {
    ImageCompositionController controller;
    ASSERT_TRUE(controller.setInputs({inputOf("red.png", 320, 200, Qt::red),
                                      inputOf("green.png", 240, 200, Qt::darkGreen),
                                      inputOf("blue.png", 320, 120, Qt::blue)},
                                     true));
    CompositionWindow* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] {
        return !window->preview->image().isNull() && !controller.isWorking() &&
               controller.thumbnails().size() == 3;
    }));
    const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOTS", QDir::tempPath());
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath("composition-window.png")));

    const QRect firstRow = window->list->visualRect(window->list->model()->index(0, 0));
    xdotool(QStringList{"mousemove", "--sync"} +
            screenPoint(window->list->viewport(), firstRow.center()));
    xdotool({"click", "1"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return controller.selectedRow() == 0; }));
    xdotool(QStringList{"mousemove", "--sync"} +
            screenPoint(window->down, window->down->rect().center()));
    xdotool({"click", "1"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller.inputs()[1].name == QStringLiteral("red.png"); }));
    EXPECT_EQ(controller.selectedRow(), 1);
    EXPECT_EQ(controller.inputs()[0].name, QStringLiteral("green.png"));
}

} // namespace
} // namespace vistrel
