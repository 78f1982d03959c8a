// The platform probe's own checks of the login item and the setup window; the whole probe, with
// the stop chord's and the setup flow's checks, runs in the desktop tests.

#include "App/Probes/PlatformProbe.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

int visibleWindows() {
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        count += window->isVisible() ? 1 : 0;
    return count;
}

} // namespace

TEST(PlatformProbe, TheSetupWindowKeepsItsRulesWhileNeverShown) {
    const int visibleBefore = visibleWindows();
    const std::map<QString, bool> checks = PlatformProbe::controllerChecks();
    EXPECT_EQ(checks.size(), 12u);
    for (const auto& [name, held] : checks)
        EXPECT_TRUE(held) << name.toStdString();
    EXPECT_EQ(visibleWindows(), visibleBefore);
}
