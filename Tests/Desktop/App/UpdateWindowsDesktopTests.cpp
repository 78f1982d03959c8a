#include "App/Updates/StandardUpdateUserDriver.h"
#include "App/Updates/UpdaterDelegate.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/WindowManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class AnsweringDelegate final : public UpdaterDelegate {
public:
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem&,
                                                              bool) const override {
        return false;
    }
    void standardUserDriverWillHandleShowingUpdate(bool, const UpdateItem&, UpdateState) override {}
    void standardUserDriverDidReceiveUserAttention(const UpdateItem&) override {}
    void standardUserDriverWillFinishUpdateSession() override {}
};

QMessageBox* foundWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"updates.found" && widget->isVisible())
            return qobject_cast<QMessageBox*>(widget);
    return nullptr;
}

// The found update's window under a real window manager: a person clicks Install, or presses
// Escape to be reminded later, and the updater hears that choice once.
TEST(UpdateWindowsDesktopTests, TheFoundUpdateAnswersARealClickAndEscape) {
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.isRunning());
    AnsweringDelegate delegate;
    UpdateItem item;
    item.version = QStringLiteral("2.0");
    const struct {
        const char* how;
        UpdateChoice choice;
    } cases[] = {{"click", UpdateChoice::install}, {"escape", UpdateChoice::dismiss}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StandardUpdateUserDriver driver(delegate, QStringLiteral("1.0"));
        std::vector<UpdateChoice> answers;
        driver.showUpdateFound(item, {UpdateState::Stage::notDownloaded, true},
                               [&](UpdateChoice choice) { answers.push_back(choice); });
        QMessageBox* window = foundWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(eventually(
            [&] { return window->isActiveWindow() && window->windowHandle()->isExposed(); }));
        if (c.choice == UpdateChoice::install) {
            QAbstractButton* install = window->findChild<QAbstractButton*>("updates.install");
            ASSERT_TRUE(install);
            click(globalCentre(*install));
        } else {
            xdotool({"key", "--clearmodifiers", "Escape"});
        }
        ASSERT_TRUE(eventually([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector{c.choice});
        EXPECT_FALSE(foundWindow());
    }
}

} // namespace
} // namespace vistrel
