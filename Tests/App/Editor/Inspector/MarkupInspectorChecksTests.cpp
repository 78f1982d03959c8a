#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Shell/ActivationPolicy.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Kind = ActivationPolicy::Kind;

class InspectorChecks : public ::testing::Test {
protected:
    void TearDown() override {
        ActivationPolicy::shared().set(Kind::regular);
        QApplication::processEvents();
    }
};

TEST_F(InspectorChecks, AHiddenRunPassesExactlyTheNineChecks) {
    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::prohibited));
    const std::map<QString, bool> checks = MarkupInspector::functionalChecks();
    const std::map<QString, bool> passed{
        {"inspector.alignedLocalizedRows", true},
        {"inspector.canvasBinding", true},
        {"inspector.colorBindingAndRejection", true},
        {"inspector.controlBounds", true},
        {"inspector.dashBinding", true},
        {"inspector.frameDetailsAppearOnlyAfterEnablingFrame", true},
        {"inspector.invalidNumberRestoresAccepted", true},
        {"inspector.magnifierDetailsDoNotRepeatQuickControls", true},
        {"inspector.numberBinding", true},
    };
    EXPECT_EQ(checks, passed);
    EXPECT_EQ(ActivationPolicy::shared().refusedWindowCount(), 0);
}

TEST_F(InspectorChecks, ARunThatCouldBeSeenOnlyReportsTheGuard) {
    const std::map<QString, bool> guarded{{"inspector.hiddenGuard", false}};
    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::accessory));
    EXPECT_EQ(MarkupInspector::functionalChecks(), guarded);

    // A window that showed before the policy turned prohibited is still on screen.
    ActivationPolicy::shared().set(Kind::regular);
    QWidget window;
    window.show();
    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::prohibited));
    EXPECT_EQ(MarkupInspector::functionalChecks(), guarded);
}

} // namespace
} // namespace vistrel
