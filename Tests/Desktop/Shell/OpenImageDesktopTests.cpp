#include "App/Kit/Panels/SavePanelFolder.h"
#include "Desktop/Support/WindowManager.h"

#include "VistrelKit/Runtime/EventLoop.h"

#include "../../App/Shell/ShellFakes.h"
#include "Support/EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

QFileDialog* openImagePanel() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<QFileDialog*>(window);
            panel && panel->objectName() == u"openImage" && panel->isVisible())
            return panel;
    return nullptr;
}

} // namespace

// A tray application usually has no active window when Open Image is chosen from its menu:
// the panel stands alone, in front and focused, every time, in the user's pictures or home.
TEST(OpenImageDesktop, ThePanelOpensInFrontAndFocusedEveryTime) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    ShellFixture shell;
    shell.delegate->applicationDidFinishLaunching();
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        shell.delegate->openImage();
        QFileDialog* panel = nullptr;
        ASSERT_TRUE(waitFor([&] {
            panel = openImagePanel();
            return panel && panel->isActiveWindow();
        }));
        EXPECT_EQ(panel->parentWidget(), nullptr);
        EXPECT_EQ(panel->directory().absolutePath(), SavePanelFolder::orDefault({}));
        EXPECT_NE(panel->directory().absolutePath(), QDir::currentPath());
        panel->reject();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == nullptr; }));
    }
}
