#include "App/Setup/OnboardingFlow.h"

namespace vistrel {

using Status = LoginItemController::Status;

OnboardingFlow::OnboardingFlow(std::function<bool()> permissionReady,
                               std::function<bool()> shortcutReady, LoginItemController login,
                               const std::function<bool()>& replacementRequested,
                               std::optional<bool> loginChoice)
    : m_permissionReady(std::move(permissionReady))
    , m_shortcutReady(std::move(shortcutReady))
    , m_login(std::move(login)) {
    if (loginChoice) {
        wantsLogin = *loginChoice;
        return;
    }
    const bool replacement = replacementRequested();
    const Status status = m_login.read();
    wantsLogin = status != Status::notRegistered || !replacement;
}

void OnboardingFlow::refresh() {
    m_loginStatus = m_login.read();
    m_completedSteps.clear();
    if (m_permissionReady())
        m_completedSteps.insert(Step::permission);
    if (m_shortcutReady())
        m_completedSteps.insert(Step::shortcuts);
    if (!m_permissionReady())
        m_step = Step::permission;
    else if (!m_shortcutReady())
        m_step = Step::shortcuts;
    else
        m_step = Step::start;
}

bool OnboardingFlow::canStart() const {
    return !m_completed && !m_applying && m_permissionReady() && m_shortcutReady();
}

bool OnboardingFlow::showsLoginStatus() const {
    if (!result)
        return false;
    switch (result->kind) {
    case Result::Kind::loginFailed:
        return true;
    case Result::Kind::approvalRequired:
        return m_loginStatus == Status::requiresApproval || m_loginStatus == Status::notFound;
    case Result::Kind::blocked:
    case Result::Kind::completed:
        break;
    }
    return false;
}

OnboardingFlow::Result OnboardingFlow::continueSetup() {
    refresh();
    if (m_completed || m_applying || !m_permissionReady() || !m_shortcutReady())
        return Result::blocked();
    m_applying = true;
    const Status status = m_loginStatus;
    if (wantsLogin) {
        if (status == Status::enabled)
            return finish();
        if (status == Status::requiresApproval)
            return wait();
        return afterChange(m_login.enable());
    }
    if (status == Status::enabled || status == Status::requiresApproval)
        return afterChange(m_login.disable());
    // Not registered, not found or unknown: nothing of ours would start at login.
    return finish();
}

OnboardingFlow::Result OnboardingFlow::afterChange(const ::vistrel::Result<void, QString>& change) {
    // Read again either way, so that the window shows the status really in force.
    m_loginStatus = m_login.read();
    if (!change) {
        result = Result::loginFailed(change.error());
        m_applying = false;
        return *result;
    }
    if (wantsLogin) {
        if (m_loginStatus == Status::enabled)
            return finish();
        if (m_loginStatus == Status::requiresApproval)
            return wait();
        return fail();
    }
    return m_loginStatus == Status::notRegistered ? finish() : fail();
}

bool OnboardingFlow::canContinuePendingApproval() const {
    return !m_completed && !m_applying && m_permissionReady() && m_shortcutReady() && wantsLogin &&
           result && result->kind == Result::Kind::approvalRequired &&
           m_loginStatus == Status::requiresApproval;
}

bool OnboardingFlow::continueWithPendingApproval() {
    refresh();
    if (!canContinuePendingApproval())
        return false;
    finish();
    return true;
}

OnboardingFlow::Result OnboardingFlow::finish() {
    m_completed = true;
    m_completedSteps.insert(Step::start);
    result = Result::completed();
    m_applying = false;
    return *result;
}

OnboardingFlow::Result OnboardingFlow::wait() {
    result = Result::approvalRequired();
    m_applying = false;
    return *result;
}

OnboardingFlow::Result OnboardingFlow::fail() {
    result = Result::loginFailed(std::nullopt);
    m_applying = false;
    return *result;
}

} // namespace vistrel
