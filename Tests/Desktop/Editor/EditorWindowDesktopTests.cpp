#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Editor/Window/EditorFixture.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "Desktop/Support/DesktopProcess.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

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
    static void screenshot(const QRect& area, const QString& name) {
        const QString folder = QDir::current().absoluteFilePath("DesktopScreenshots");
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(folder + "/" + name);
    }
};

TEST_F(EditorWindowDesktop, PicksAToolChangesAnInspectorValueAndFinishesWithRealInput) {
    FakeOwner& owner = makeOwner({1200, 800});
    owner.frame = Rect{80, 80, 900, 600};
    EditorController& controller = *editor(owner);
    controller.show(false);
    EditorWindow& window = *controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No window manager runs on the test display: give the window the keyboard ourselves.
    xdotool({"windowfocus", "--sync", QString::number(window.winId())});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return window.isActiveWindow(); }));

    click(*controller.toolBar().toolButtons().at(EditorTool::arrow));
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller.canvas().tool() == EditorTool::arrow; }));
    ASSERT_TRUE(controller.contextBar().propertiesButton()->isVisible());

    click(*controller.contextBar().propertiesButton());
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller.inspector() && controller.inspector()->window()->isVisible(); }));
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
    controller.showDecoration();
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return controller.inspector() && controller.inspector()->window()->isVisible(); }));
    screenshot(window.frameGeometry().united(controller.inspector()->window()->frameGeometry()),
               "editor-window-decoration.png");
    xdotool({"key", "Escape"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return controller.inspector() == nullptr; }));
    click(*controller.toolBar().doneButton());
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return owner.finished == 1; }));
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace vistrel
