#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Editor/Window/EditorFixture.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "Desktop/Support/DesktopProcess.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace vistrel {
namespace {

using testing::FakeOwner;

class EditorWindowDesktop : public testing::EditorControllerTests {
protected:
    static void xdotool(const QStringList& arguments) {
        ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0)
            << arguments.join(' ').toStdString();
    }
    // Moves the pointer to the middle of the widget and clicks there.
    static void click(const QWidget& widget) {
        const QPoint centre = widget.mapToGlobal(widget.rect().center());
        xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
        xdotool({"click", "1"});
    }
    // What the screen shows over the window and its popovers.
    static QImage screenshot(const QRect& area, const QString& name) {
        const QString folder = QDir::current().absoluteFilePath("DesktopScreenshots");
        QDir().mkpath(folder);
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                 .toImage();
        shown.save(folder + "/" + name);
        return shown;
    }
    // The editor shown with the keyboard, over a shot shown at (80, 80, 900, 600).
    EditorController& opened(QSize imageSize = {1200, 800}) {
        FakeOwner& owner = makeOwner(imageSize);
        owner.frame = Rect{80, 80, 900, 600};
        EditorController& controller = *editor(owner);
        controller.show(false);
        EditorWindow& window = *controller.window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // No window manager runs on the test display: give the window the keyboard ourselves.
        xdotool({"windowfocus", "--sync", QString::number(window.winId())});
        EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return window.isActiveWindow(); }));
        return controller;
    }
    // Waits until the popover of the open inspector is on the screen and painted.
    static QWidget* shownInspectorWindow(EditorController& controller) {
        if (!DesktopProcess::runEventsUntil([&] {
                return controller.inspector() && controller.inspector()->window()->isVisible();
            }))
            return nullptr;
        QWidget* popover = controller.inspector()->window();
        if (!QTest::qWaitForWindowExposed(popover))
            return nullptr;
        QTest::qWait(100);
        return popover;
    }
};

// The share of pixels of two pictures of one size that are alike.
double likeness(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 0;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qint64 alike = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            alike += left.pixel(x, y) == right.pixel(x, y);
    return double(alike) / (double(left.width()) * left.height());
}

TEST_F(EditorWindowDesktop, PicksAToolChangesAnInspectorValueAndFinishesWithRealInput) {
    EditorController& controller = opened();
    FakeOwner& owner = *owners.back();
    EditorWindow& window = *controller.window();

    click(*controller.toolBar().toolButtons().at(EditorTool::arrow));
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller.canvas().tool() == EditorTool::arrow; }));
    ASSERT_TRUE(controller.contextBar().propertiesButton()->isVisible());

    click(*controller.contextBar().propertiesButton());
    ASSERT_NE(shownInspectorWindow(controller), nullptr);
    MarkupInspector& inspector = *controller.inspector();
    auto* blur = qobject_cast<QLineEdit*>(inspector.rowControl(L10n::markupShadowBlur()));
    ASSERT_NE(blur, nullptr);
    inspector.ensureWidgetVisible(blur);
    click(*blur);
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return blur->hasFocus(); }));
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "30", "12"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller.canvas().settings().currentAppearance.shadow.blur == 12; }));
    const QRect area = window.frameGeometry().united(inspector.window()->frameGeometry());
    screenshot(area, "editor-window-inspector.png");

    // Escape closes the popover; Done finishes the editing once.
    xdotool({"key", "Escape"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return controller.inspector() == nullptr; }));
    click(*controller.toolBar().doneButton());
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return owner.finished == 1; }));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(EditorWindowDesktop, OpensOverTheShownShotAtLeastAtItsMinimumAndOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1920, 1080));
    const ScreenSpace space{QRectF(screen)};
    const struct {
        const char* name;
        QRect shown; // where the host shows the shot, in screen coordinates
        QSize image;
        double zoom;
        QRect window;
    } cases[] = {
        // 920 wide by the placement, 960 by the window's minimum, about the same centre.
        {"small, mid-screen", {700, 300, 400, 300}, {400, 300}, 1, {420, 131, 960, 540}},
        {"at the right edge", {1600, 300, 300, 200}, {600, 400}, 0.5, {960, 81, 960, 540}},
        {"larger than the screen", {-100, -100, 2400, 1400}, {2400, 1400}, 1, {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOwner& owner = makeOwner(c.image);
        owner.frame = space.fromQt(QRectF(c.shown));
        EditorController& controller = *editor(owner);
        controller.show(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
        EXPECT_DOUBLE_EQ(controller.canvas().zoom(), c.zoom);
        EXPECT_EQ(controller.window()->frameGeometry(), c.window);
        controller.closeForShot();
    }
}

TEST_F(EditorWindowDesktop, TheDecorationPopoverOpensUnderItsButtonAndShowsItsRows) {
    EditorController& controller = opened();
    EditorWindow& window = *controller.window();
    ChromeButton* decoration = controller.toolBar().decorationButton();
    click(*decoration);
    QWidget* popover = shownInspectorWindow(controller);
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(controller.isInspectingDecoration());
    const QRect frame = popover->frameGeometry();
    const QRect anchor(decoration->mapToGlobal(QPoint(0, 0)), decoration->size());
    EXPECT_TRUE(popover->screen()->availableGeometry().contains(frame));
    EXPECT_EQ(frame.top(), anchor.bottom() + 1);
    EXPECT_LE(frame.left(), anchor.left());
    EXPECT_GE(frame.right(), anchor.left());
    // What the screen shows there is the popover as it paints itself.
    const QImage shown = screenshot(frame, "editor-window-decoration-popover.png");
    EXPECT_GT(likeness(shown, popover->grab().toImage()), 0.95);
    screenshot(window.frameGeometry().united(frame), "editor-window-decoration.png");

    // Escape closes it; the properties button then opens the tool inspector.
    controller.canvas().setTool(EditorTool::rectangle);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return controller.inspector() == nullptr; }));
    click(*controller.contextBar().propertiesButton());
    ASSERT_NE(shownInspectorWindow(controller), nullptr);
    EXPECT_FALSE(controller.isInspectingDecoration());
    EXPECT_TRUE(controller.inspector()->rowLabels().contains(L10n::markupCornerRadius()));
}

TEST_F(EditorWindowDesktop, EveryToolsLetterSelectsItWithRealKeys) {
    EditorController& controller = opened();
    // The image tool asks for a picture: the panel shows and is dismissed.
    int panels = 0;
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&panels] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++panels;
            modal->close();
        }
    });
    dismiss.start(50);
    for (int index = 0; index < 18; ++index) {
        const auto tool = static_cast<EditorTool>(index);
        SCOPED_TRACE(EditorTools::localizedName(tool).toStdString());
        // Crop's letter leaves crop mode again: start every letter from the select tool.
        controller.canvas().setTool(EditorTool::select);
        controller.canvas().setFocus();
        xdotool({"key", QString(EditorTools::shortcut(tool).toLower())});
        EXPECT_TRUE(
            DesktopProcess::runEventsUntil([&] { return controller.canvas().tool() == tool; }));
    }
    EXPECT_EQ(panels, 1);
}

TEST_F(EditorWindowDesktop, TabWalksEveryUsableControlOnceInBarOrderWithRealKeys) {
    EditorController& controller = opened();
    controller.canvas().setTool(EditorTool::arrow);
    QApplication::processEvents();
    std::vector<QWidget*> expected{&controller.canvas()};
    std::vector<QWidget*> bars = controller.toolBar().focusOrder();
    const std::vector<QWidget*> options = controller.contextBar().focusOrder();
    bars.insert(bars.end(), options.begin(), options.end());
    for (QWidget* control : bars)
        if (control->isVisible() && control->isEnabled())
            expected.push_back(control);
    // The arrow tool's options: the colour, the width slider and the properties button.
    EXPECT_NE(std::find(expected.begin(), expected.end(), controller.contextBar().widthSlider()),
              expected.end());
    EXPECT_EQ(expected.back(), controller.contextBar().propertiesButton());

    controller.canvas().setFocus();
    std::vector<QWidget*> forwards{&controller.canvas()};
    for (std::size_t step = 0; step < expected.size(); ++step) {
        QWidget* before = QApplication::focusWidget();
        xdotool({"key", "Tab"});
        ASSERT_TRUE(
            DesktopProcess::runEventsUntil([&] { return QApplication::focusWidget() != before; }));
        forwards.push_back(QApplication::focusWidget());
    }
    // Once round the ring, back to the canvas.
    EXPECT_EQ(forwards.back(), &controller.canvas());
    forwards.pop_back();
    EXPECT_EQ(forwards, expected);

    xdotool({"key", "shift+Tab"});
    EXPECT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return QApplication::focusWidget() == expected.back(); }));
}

} // namespace
} // namespace vistrel
