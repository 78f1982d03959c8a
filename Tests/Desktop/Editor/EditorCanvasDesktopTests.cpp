#include "App/Editor/Canvas/EditorCanvas.h"

#include "Desktop/Support/DesktopProcess.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// A window hosting the canvas the way the editor does: in a scroll area, with undo and redo on
// the window's own shortcuts.
class CanvasWindow {
public:
    explicit CanvasWindow(std::shared_ptr<DocumentSession> session)
        : canvas(new EditorCanvas(std::move(session), {.objectPasteboard = &pasteboard})) {
        auto* scroll = new QScrollArea(&window);
        scroll->setWidget(canvas);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        auto* undo = new QAction(&window);
        undo->setShortcut(QKeySequence::Undo);
        QObject::connect(undo, &QAction::triggered, canvas, &EditorCanvas::undo);
        auto* redo = new QAction(&window);
        redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QObject::connect(redo, &QAction::triggered, canvas, &EditorCanvas::redo);
        window.addActions({undo, redo});
        window.resize(900, 700);
        window.move(0, 0);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        canvas->setFocus();
    }

    // A point of the canvas on the screen, as xdotool wants it.
    QStringList at(int x, int y) const {
        const QPoint global = canvas->mapToGlobal(QPoint(x, y));
        return {QString::number(global.x()), QString::number(global.y())};
    }

    QWidget window;
    InMemoryPasteboard pasteboard;
    EditorCanvas* canvas;
};

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0)
        << arguments.join(' ').toStdString();
}

void dragWithMouse(const CanvasWindow& host, QPoint from, QPoint to) {
    xdotool(QStringList{"mousemove"} + host.at(from.x(), from.y()));
    xdotool({"mousedown", "1"});
    const QPoint middle = (from + to) / 2;
    xdotool(QStringList{"mousemove"} + host.at(middle.x(), middle.y()));
    xdotool(QStringList{"mousemove"} + host.at(to.x(), to.y()));
    xdotool({"mouseup", "1"});
}

void saveScreenshot(QWidget& window, const QString& name) {
    const QString folder = QDir::current().absoluteFilePath("DesktopScreenshots");
    QDir().mkpath(folder);
    window.grab().save(folder + "/" + name);
}

TEST(EditorCanvasDesktop, DrawsAnArrowARectangleAndATextWithRealInputAndUndoesThem) {
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(QColor(235, 238, 245));
    auto session = std::make_shared<DocumentSession>(
        *ImageAsset::fromImage(image, QUuid::createUuid()), QStringLiteral("Desktop"));
    CanvasWindow host(session);
    const auto& annotations = [&]() -> const std::vector<Annotation>& {
        return session->document().edits.annotations;
    };
    const auto count = [&](std::size_t n) {
        return DesktopProcess::runEventsUntil([&] { return annotations().size() == n; });
    };
    // No window manager runs on the test display: give the window the keyboard ourselves.
    xdotool({"windowfocus", "--sync", QString::number(host.window.winId())});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return host.window.isActiveWindow(); }));
    xdotool(QStringList{"mousemove"} + host.at(400, 300));
    xdotool({"click", "1"}); // on the empty canvas: the canvas takes the keyboard
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return host.canvas->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "no focus");

    host.canvas->setTool(EditorTool::arrow);
    dragWithMouse(host, {80, 80}, {320, 220});
    ASSERT_TRUE(count(1));

    host.canvas->setTool(EditorTool::rectangle);
    dragWithMouse(host, {400, 100}, {650, 260});
    ASSERT_TRUE(count(2));

    host.canvas->setTool(EditorTool::text);
    xdotool(QStringList{"mousemove"} + host.at(120, 380));
    xdotool({"click", "1"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return host.canvas->isEditingText(); }));
    xdotool({"type", "--delay", "30", "Hello canvas"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return host.canvas->textView()->toPlainText() == "Hello canvas"; }));
    saveScreenshot(host.window, "editor-canvas-typing.png");
    xdotool(QStringList{"mousemove"} + host.at(600, 500));
    xdotool({"click", "1"});
    ASSERT_TRUE(count(3));
    saveScreenshot(host.window, "editor-canvas-three.png");

    xdotool({"key", "ctrl+z"});
    ASSERT_TRUE(count(2));
    xdotool({"key", "ctrl+shift+z"});
    ASSERT_TRUE(count(3));

    const auto& stored = annotations();
    EXPECT_EQ(stored[0].kind, AnnotationKind::arrow);
    EXPECT_EQ(stored[0].points.front(), (PixelPoint{80, 80}));
    EXPECT_EQ(stored[0].points.back(), (PixelPoint{320, 220}));
    EXPECT_EQ(stored[1].kind, AnnotationKind::rectangle);
    EXPECT_EQ(stored[1].points.front(), (PixelPoint{400, 100}));
    EXPECT_EQ(stored[1].points.back(), (PixelPoint{650, 260}));
    EXPECT_EQ(stored[2].kind, AnnotationKind::text);
    EXPECT_EQ(stored[2].text, QStringLiteral("Hello canvas"));
    EXPECT_EQ(stored[2].points.front(), (PixelPoint{120, 380}));
    EXPECT_TRUE(
        DesktopProcess::runEventsUntil([&] { return !host.canvas->preparation().isPreparing(); }));
}

} // namespace
} // namespace vistrel
