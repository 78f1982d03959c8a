#pragma once

#include "App/Setup/LoginItemController.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace vistrel {

// The step machine of first-run setup: grant the screen-capture permission, get a capture
// shortcut working, then start, where the launch-at-login choice is applied. It derives the
// steps from two readiness checks (cheap and free of side effects: they are asked often),
// applies the choice through the login item and says how finishing went. It holds no window
// and no setting. Main thread only.
class OnboardingFlow {
public:
    enum class Step { permission = 0, shortcuts = 1, start = 2 };

    struct Result {
        enum class Kind { loginFailed, blocked, approvalRequired, completed };
        Kind kind = Kind::blocked;
        // Of a failed login change: the system's text, or none when the change was accepted
        // but the status afterwards is not the wanted one.
        std::optional<QString> message;

        static Result loginFailed(std::optional<QString> message) {
            return {Kind::loginFailed, std::move(message)};
        }
        static Result blocked() { return {Kind::blocked, {}}; }
        static Result approvalRequired() { return {Kind::approvalRequired, {}}; }
        static Result completed() { return {Kind::completed, {}}; }

        bool operator==(const Result&) const = default;
    };

    // Without a stored `loginChoice`, launching at login starts on unless the login item is not
    // registered although setup asked for the replacement of the desktop's chords before.
    OnboardingFlow(std::function<bool()> permissionReady, std::function<bool()> shortcutReady,
                   LoginItemController login, const std::function<bool()>& replacementRequested,
                   std::optional<bool> loginChoice);

    // Re-reads the login item and both checks. It never clears `completed`, nor touches
    // `result` or `wantsLogin`.
    void refresh();
    // The user's request to finish.
    Result continueSetup();
    bool canContinuePendingApproval() const;
    // Finishes without waiting for the approval; true when it did. Never calls the service.
    bool continueWithPendingApproval();

    bool canStart() const;
    // Whether the login item's status and the way to its settings show.
    bool showsLoginStatus() const;

    Step step() const { return m_step; }
    const std::set<Step>& completedSteps() const { return m_completedSteps; }
    LoginItemController::Status loginStatus() const { return m_loginStatus; }
    bool completed() const { return m_completed; }
    bool isApplying() const { return m_applying; }

    // Written by the owner when the user changes the choice.
    bool wantsLogin = false;
    std::optional<Result> result;

    // The flow's own checks over fake operations, by name.
    static std::map<QString, bool> runFunctionalChecks();

private:
    Result finish();
    Result wait();
    Result fail();
    Result afterChange(const ::vistrel::Result<void, QString>& change);

    std::function<bool()> m_permissionReady;
    std::function<bool()> m_shortcutReady;
    LoginItemController m_login;
    Step m_step = Step::permission;
    std::set<Step> m_completedSteps;
    LoginItemController::Status m_loginStatus = LoginItemController::Status::unknown;
    bool m_completed = false;
    bool m_applying = false;
};

} // namespace vistrel
