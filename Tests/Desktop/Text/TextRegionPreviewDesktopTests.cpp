#include "App/Text/TextRegionPreview.h"

#include "Desktop/Support/DesktopProcess.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// A 400 by 300 window around the preview. The 800 by 400 image fits the bounds inset by 6 at
// 0.485 points a pixel: 388 by 194 points at (6, 53).
class PreviewWindow {
public:
    PreviewWindow()
        : preview(new TextRegionPreview(&window)) {
        QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(250, 250, 252));
        QPainter painter(&image);
        painter.setPen(QColor(30, 30, 36));
        QFont font = painter.font();
        font.setPixelSize(48);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 800, 400), Qt::AlignCenter, QStringLiteral("Region 영역"));
        painter.end();
        preview->setImage(image);
        preview->setPixels({800, 400});
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(preview);
        window.setFixedSize(400, 300);
        window.move(40, 40);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(preview, &TextRegionPreview::regionSelected, &window,
                         [this](const PixelRect& region) { reports.push_back(region); });
    }

    // No window manager runs on the test display: give the window the keyboard ourselves.
    void focus() const {
        DesktopProcess::run("xdotool", {"windowfocus", "--sync", QString::number(window.winId())});
        EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return preview->hasFocus(); }));
    }

    QStringList at(QPointF point) const {
        const QPoint global = preview->mapToGlobal(point.toPoint());
        return {QString::number(global.x()), QString::number(global.y())};
    }

    QWidget window;
    TextRegionPreview* preview;
    std::vector<PixelRect> reports;
};

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0)
        << arguments.join(' ').toStdString();
}

void press(const PreviewWindow& host, QPointF at) {
    xdotool(QStringList{"mousemove"} + host.at(at));
    xdotool({"mousedown", "1"});
}

void moveTo(const PreviewWindow& host, QPointF at) {
    xdotool(QStringList{"mousemove"} + host.at(at));
}

void drag(const PreviewWindow& host, QPointF from, QPointF to) {
    press(host, from);
    moveTo(host, (from + to) / 2);
    moveTo(host, to);
    xdotool({"mouseup", "1"});
}

bool reportsReach(PreviewWindow& host, std::size_t count) {
    return DesktopProcess::runEventsUntil([&] { return host.reports.size() == count; });
}

const PixelRect firstDrag{103, 103, 207, 104};

TEST(TextRegionPreviewDesktop, ADragOverTheImageReportsItsPixelsClippedToTheImage) {
    PreviewWindow host;
    drag(host, {56, 103}, {156, 153});
    ASSERT_TRUE(reportsReach(host, 1));
    EXPECT_EQ(host.reports[0], firstDrag);
    EXPECT_EQ(host.preview->region(), firstDrag);

    const QString folder = QDir::current().absoluteFilePath("DesktopScreenshots");
    QDir().mkpath(folder);
    host.window.grab().save(folder + "/text-region-preview.png");

    // Past the image's lower right corner and out of the view.
    drag(host, {300, 200}, {398, 298});
    ASSERT_TRUE(reportsReach(host, 2));
    const PixelRect& clipped = host.reports[1];
    EXPECT_EQ(clipped.x + clipped.width, 800);
    EXPECT_EQ(clipped.y + clipped.height, 400);
}

TEST(TextRegionPreviewDesktop, PressesBesideTheImageAndTinyDragsReportNothing) {
    PreviewWindow host;
    // Above the image, dragged onto it.
    drag(host, {100, 30}, {200, 150});
    // One point across.
    drag(host, {200, 120}, {201, 160});
    drag(host, {56, 103}, {156, 153});
    ASSERT_TRUE(reportsReach(host, 1));
    EXPECT_EQ(host.reports[0], firstDrag);
}

TEST(TextRegionPreviewDesktop, EscapeDuringADragClearsTheRegionAndTheReleaseReportsNothing) {
    PreviewWindow host;
    drag(host, {56, 103}, {156, 153});
    ASSERT_TRUE(reportsReach(host, 1));
    host.focus();

    press(host, {80, 80});
    moveTo(host, {200, 200});
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return host.preview->region() && host.preview->region() != firstDrag; }));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return !host.preview->region(); }));
    xdotool({"mouseup", "1"});
    drag(host, {56, 103}, {156, 153});
    ASSERT_TRUE(reportsReach(host, 2));
    EXPECT_EQ(host.reports[1], firstDrag);
}

} // namespace
} // namespace vistrel
