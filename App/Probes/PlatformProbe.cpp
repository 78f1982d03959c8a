#include "App/Probes/PlatformProbe.h"

#include "App/Setup/LoginItemController.h"
#include "App/Setup/OnboardingController.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Foundation/UserDefaults.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>
#include <vector>

namespace vistrel {

namespace {

using Status = LoginItemController::Status;

// The login service in memory: enabling asks for approval, disabling unregisters; every call
// counts, across all the steps of the run.
struct LoginService {
    Status status = Status::notRegistered;
    int enables = 0;
    int disables = 0;

    static LoginItemController controller(const std::shared_ptr<LoginService>& service) {
        return LoginItemController([service] { return service->status; },
                                   [service]() -> Result<void, QString> {
                                       ++service->enables;
                                       service->status = Status::requiresApproval;
                                       return {};
                                   },
                                   [service]() -> Result<void, QString> {
                                       ++service->disables;
                                       service->status = Status::notRegistered;
                                       return {};
                                   });
    }
    bool counted(int enableCount, int disableCount) const {
        return enables == enableCount && disables == disableCount;
    }
};

// Everything the setup windows of the run share: a history that starts empty and is never
// stored, no guide, and settings of their own.
struct SetupFixture {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    ShortcutRecovery recovery{
        []() -> Result<std::optional<QByteArray>, ShortcutRecovery::LoadFailure> {
            return std::optional<QByteArray>();
        },
        [](const QByteArray&) { return true; }, [] { return std::optional<QUrl>(); },
        [](const QUrl&) { return false; }};
    std::shared_ptr<LoginService> login = std::make_shared<LoginService>();

    std::unique_ptr<OnboardingController> window(OnboardingController::Operations operations) {
        operations.loginController = LoginService::controller(login);
        operations.openLoginSettings = [] {};
        operations.persistLoginChoice = [](bool) {};
        auto controller =
            std::make_unique<OnboardingController>(*defaults, recovery, std::move(operations));
        // The desktop is never asked: the panel coexists with one chord and reads nothing.
        ShortcutSetupView& panel = controller->shortcutSetup();
        panel.systemSnapshot = [] { return SystemShortcutSnapshot{}; };
        panel.requestedChords = [] { return std::set<ShortcutChord>{ShortcutChord::coexist}; };
        panel.selectedChord = [] { return ShortcutChord::coexist; };
        panel.selectedIndex = [] { return 0; };
        controller->refresh();
        return controller;
    }
};

// `view` and then, child by child, each child's own walk.
void collectDescendants(QWidget* view, std::vector<QWidget*>& into) {
    into.push_back(view);
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            collectDescendants(widget, into);
    }
}

// The first control named `identifier` in the window, taken only when it is a button.
QAbstractButton* findButton(const OnboardingController& setup, const QString& identifier) {
    std::vector<QWidget*> views;
    collectDescendants(setup.window(), views);
    for (QWidget* view : views) {
        if (view->objectName() == identifier)
            return qobject_cast<QAbstractButton*>(view);
    }
    return nullptr;
}

void click(QAbstractButton* button) {
    if (button)
        button->click();
}

// Shown whenever its window is, whatever the window itself is now.
bool rowShows(const QWidget* control, const OnboardingController& setup) {
    return control && control->isVisibleTo(setup.window());
}

void checkLoginItem(std::map<QString, bool>& checks, LoginService& service,
                    const LoginItemController& login) {
    checks["login_read_has_no_registration_side_effect"] =
        login.read() == Status::notRegistered && service.counted(0, 0);

    const bool enabled = bool(login.enable());
    checks["login_explicit_enable_reports_approval"] =
        enabled && login.read() == Status::requiresApproval && service.enables == 1;

    const bool disabled = bool(login.disable());
    checks["login_explicit_disable_reports_real_status"] =
        disabled && login.read() == Status::notRegistered && service.disables == 1;

    const LoginItemController refusing(
        [&service] { return service.status; },
        [] { return Result<void, QString>(failure(QStringLiteral("The service refused."))); },
        [] { return Result<void, QString>(); });
    const auto refused = refusing.enable();
    checks["login_failure_does_not_claim_enabled"] =
        !refused && !refused.error().isEmpty() && refusing.read() != Status::enabled;
}

void checkFinishingWindow(std::map<QString, bool>& checks, SetupFixture& fixture) {
    bool permission = false;
    int completions = 0;
    OnboardingController::Operations operations;
    operations.permissionCheck = [&permission] { return permission; };
    operations.permissionRequest = [] { return false; };
    operations.shortcutAvailable = [] { return true; };
    operations.replacementRequested = [] { return false; };
    operations.loginChoice = true;
    const auto setup = fixture.window(std::move(operations));
    setup->finished = [&completions] { ++completions; };
    const LoginService& login = *fixture.login;

    QAbstractButton* done = findButton(*setup, QStringLiteral("setup.continue"));
    QAbstractButton* loginChoice = findButton(*setup, QStringLiteral("setup.login"));
    QAbstractButton* pending = findButton(*setup, QStringLiteral("setup.login.pending"));

    checks["setup_without_permission_cannot_finish"] = done && !done->isEnabled();
    checks["setup_all_rows_visible_and_login_default_on"] =
        rowShows(loginChoice, *setup) && loginChoice->isChecked() && login.counted(1, 1);

    permission = true;
    setup->refresh();
    click(done);
    checks["setup_explicit_start_applies_once_and_waits_for_approval"] =
        completions == 0 && login.counted(2, 1) && login.status == Status::requiresApproval &&
        rowShows(pending, *setup);

    click(done);
    checks["setup_repeated_pending_start_does_not_register_again"] =
        completions == 0 && login.enables == 2;

    click(pending);
    checks["setup_explicit_pending_approval_action_completes_without_service_change"] =
        completions == 1 && login.counted(2, 1) && login.status == Status::requiresApproval;

    click(pending);
    click(done);
    checks["setup_native_duplicate_completion_is_ignored"] = completions == 1 && login.enables == 2;

    setup->window()->close();
    checks["setup_close_does_not_repeat_completion"] = completions == 1;
}

void checkPostponingWindow(std::map<QString, bool>& checks, SetupFixture& fixture) {
    int postponements = 0;
    OnboardingController::Operations operations;
    operations.permissionCheck = [] { return false; };
    operations.permissionRequest = [] { return false; };
    operations.shortcutAvailable = [] { return false; };
    operations.replacementRequested = [] { return false; };
    operations.loginChoice = false;
    const auto setup = fixture.window(std::move(operations));
    setup->deferred = [&postponements] { ++postponements; };
    click(findButton(*setup, QStringLiteral("setup.later")));
    checks["setup_later_records_review_without_login_mutation"] =
        postponements == 1 && fixture.login->counted(2, 1);
}

} // namespace

std::map<QString, bool> PlatformProbe::controllerChecks() {
    std::map<QString, bool> checks;
    SetupFixture fixture;
    checkLoginItem(checks, *fixture.login, LoginService::controller(fixture.login));
    checkFinishingWindow(checks, fixture);
    checkPostponingWindow(checks, fixture);
    return checks;
}

} // namespace vistrel
