#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/LabelFit.h"
#include "App/Setup/OnboardingController.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include "SetupFakes.h"

#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::FakeLoginItem;
using Status = LoginItemController::Status;

// The setup window over in-memory settings, a fake login item, a switchable permission and a
// shortcut that works; the owner's callbacks are counted.
struct SetupWindow : ::testing::Test {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    ShortcutRecovery recovery{*defaults};
    std::shared_ptr<FakeLoginItem> item = std::make_shared<FakeLoginItem>();
    bool permission = true;
    int permissionRequests = 0;
    int finished = 0;
    int deferred = 0;
    std::unique_ptr<OnboardingController> setup;

    void make(std::optional<bool> loginChoice = std::nullopt) {
        OnboardingController::Operations operations;
        operations.permissionCheck = [this] { return permission; };
        operations.permissionRequest = [this] {
            ++permissionRequests;
            return false;
        };
        operations.shortcutAvailable = [] { return true; };
        operations.loginController = FakeLoginItem::controller(item);
        operations.openLoginSettings = [] {};
        operations.loginChoice = loginChoice;
        setup = std::make_unique<OnboardingController>(*defaults, recovery, std::move(operations));
        setup->shortcutSetup().systemSnapshot = [] { return SystemShortcutSnapshot{}; };
        setup->finished = [this] { ++finished; };
        setup->deferred = [this] { ++deferred; };
        setup->refresh();
    }
    template <class T = QWidget>
    T* control(const QString& name) const {
        return setup->window()->findChild<T*>(name);
    }
    ChromeTextButton* button(const QString& name) const { return control<ChromeTextButton>(name); }
    QString mark(int step) const {
        return control<ChromeLabel>(QStringLiteral("setup.step.%1.summary").arg(step))->text();
    }
};

TEST(OnboardingControllerShouldShow, OfferedFreshOrWhileTheOldSchemaCoexists) {
    const struct {
        const char* name;
        std::optional<UserDefaultsValue> schema;
        std::optional<bool> completed;
        std::optional<bool> replacement;
        bool shows;
    } cases[] = {
        {"fresh", std::nullopt, std::nullopt, std::nullopt, true},
        {"fresh with replacement", std::nullopt, std::nullopt, true, true},
        {"completed", qint64(2), true, std::nullopt, false},
        {"put off", qint64(2), true, false, false},
        {"completed before schemas, coexisting", std::nullopt, true, false, true},
        {"completed before schemas, replacing", std::nullopt, true, true, false},
        {"older schema", qint64(1), std::nullopt, false, true},
        {"schema not a number", QStringLiteral("2"), true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto defaults = UserDefaults::inMemory();
        if (c.schema)
            (void)defaults->set("captureSetupSchema", *c.schema);
        if (c.completed)
            (void)defaults->set("captureSetupCompleted", *c.completed);
        if (c.replacement)
            (void)defaults->set("captureReplacementMode", *c.replacement);
        EXPECT_EQ(OnboardingController::shouldShow(*defaults), c.shows);
    }
}

TEST_F(SetupWindow, ABuiltWindowOnlyReadsTheLoginItem) {
    make();
    EXPECT_EQ(item->calls(), 0);
    EXPECT_FALSE(setup->window()->isVisible());
    EXPECT_FALSE(setup->isPolling());
    // 520 × 850, or as much of it as the screen holds.
    const QRect screen = setup->window()->screen()->availableGeometry();
    EXPECT_EQ(setup->window()->size(), QSize(520, 850).boundedTo(screen.size()));
    EXPECT_EQ(setup->window()->windowTitle(), L10n::setupTitle());
    for (const QString name :
         {"setup.permission", "setup.login", "setup.later", "setup.continue", "setup.login.status",
          "setup.login.error", "setup.login.settings", "setup.login.pending",
          "setup.step.0.summary", "setup.step.1.summary", "setup.step.2.summary"})
        EXPECT_NE(control(name), nullptr) << name.toStdString();
}

TEST_F(SetupWindow, WithoutPermissionContinueIsOffAndThePermissionStepIsCurrent) {
    permission = false;
    make();
    EXPECT_FALSE(button("setup.continue")->isEnabled());
    EXPECT_EQ(mark(0), QStringLiteral("\u25CF"));
    EXPECT_EQ(mark(1), QStringLiteral("\u2713"));
    ChromeTextButton* request = button("setup.permission");
    EXPECT_EQ(request->text(), L10n::setupRequestPermission());
    EXPECT_FALSE(request->isHidden());
    setup->permissionAction();
    EXPECT_EQ(permissionRequests, 1);
    EXPECT_EQ(request->text(), L10n::openScreenRecordingSettings());
    // Granted at last: the step is done and its button goes.
    permission = true;
    setup->refresh();
    EXPECT_TRUE(request->isHidden());
    EXPECT_EQ(mark(0), QStringLiteral("\u2713"));
    EXPECT_EQ(mark(2), QStringLiteral("\u25CF"));
    EXPECT_TRUE(button("setup.continue")->isEnabled());
}

TEST_F(SetupWindow, AnItemAwaitingApprovalIsRegisteredOnceAndFinishedOnce) {
    item->afterEnable = Status::requiresApproval;
    make(true);
    setup->continueSetup();
    EXPECT_EQ(item->enableCalls, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(control("setup.login.status")->isHidden());
    EXPECT_EQ(control<ChromeLabel>("setup.login.status")->text(), L10n::loginStatusApproval());
    EXPECT_FALSE(control("setup.login.settings")->isHidden());
    EXPECT_FALSE(control("setup.login.pending")->isHidden());

    setup->continueSetup();
    EXPECT_EQ(item->enableCalls, 1);
    setup->continuePendingApproval();
    EXPECT_EQ(finished, 1);
    setup->continuePendingApproval();
    setup->continueSetup();
    setup->deferSetup();
    setup->window()->close();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(deferred, 0);
    EXPECT_EQ(defaults->boolValue("captureLoginEnabled"), true);
}

TEST_F(SetupWindow, LaterPutsSetupOffOnceWithoutTouchingTheLoginItem) {
    make();
    setup->show();
    ASSERT_TRUE(setup->isPolling());
    button("setup.later")->click();
    EXPECT_EQ(deferred, 1);
    EXPECT_FALSE(setup->window()->isVisible());
    EXPECT_FALSE(setup->isPolling());
    setup->window()->close();
    setup->deferSetup();
    EXPECT_EQ(deferred, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(item->calls(), 0);
}

TEST_F(SetupWindow, ChangingTheChoiceClearsAFailureAndIsStoredAtOnce) {
    item->failure = QStringLiteral("Disk full");
    make(true);
    setup->continueSetup();
    const auto* error = control<ChromeLabel>("setup.login.error");
    EXPECT_EQ(error->text(), L10n::loginChangeFailed(QStringLiteral("Disk full")));
    EXPECT_FALSE(error->isHidden());

    auto* choice = control<QCheckBox>("setup.login");
    EXPECT_TRUE(choice->isChecked());
    choice->click();
    EXPECT_FALSE(setup->flow().wantsLogin);
    EXPECT_EQ(setup->flow().result, std::nullopt);
    EXPECT_TRUE(error->isHidden());
    EXPECT_TRUE(control("setup.login.status")->isHidden());
    EXPECT_EQ(defaults->boolValue("captureLoginEnabled"), false);

    // Not registered and not wanted: continuing finishes without the service.
    item->failure.reset();
    setup->continueSetup();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(item->enableCalls, 1);
}

TEST_F(SetupWindow, TheStartStepIsDoneOnceTheLoginItemIsEnabled) {
    item->status = Status::enabled;
    make();
    EXPECT_EQ(mark(2), QStringLiteral("\u2713"));
    EXPECT_EQ(finished, 0);
}

// Every label of the window whole in both looks, in English and (as AppTests.korean) in Korean;
// the window is kept in WindowGallery/setup-<look>-<language>.png for a person to look at.
TEST_F(SetupWindow, LabelsFitInBothLooks) {
    QDir().mkpath(QStringLiteral("WindowGallery"));
    permission = false;
    make();
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        setup->window()->show();
        EXPECT_EQ(testing::clippedLabels(*setup->window()), QStringList());
        const QString file =
            QStringLiteral("WindowGallery/setup-%1-%2.png")
                .arg(look == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                     L10n::language());
        EXPECT_TRUE(setup->window()->grab().save(file)) << file.toStdString();
    }
    ChromeEnvironment::shared().setAppearance(Appearance::light);
}

} // namespace
} // namespace vistrel
