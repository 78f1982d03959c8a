// The setup flow's own checks, run by the platform probe over fake operations.

#include "App/Setup/OnboardingFlow.h"

#include <memory>

namespace vistrel {

namespace {

using Status = LoginItemController::Status;

// A login item in memory: enabling asks for approval, disabling unregisters.
struct FakeLoginItem {
    Status status = Status::notRegistered;
    int enableCalls = 0;

    static LoginItemController controller(const std::shared_ptr<FakeLoginItem>& item) {
        return LoginItemController([item] { return item->status; },
                                   [item]() -> Result<void, QString> {
                                       ++item->enableCalls;
                                       item->status = Status::requiresApproval;
                                       return {};
                                   },
                                   [item]() -> Result<void, QString> {
                                       item->status = Status::notRegistered;
                                       return {};
                                   });
    }
};

} // namespace

std::map<QString, bool> OnboardingFlow::runFunctionalChecks() {
    std::map<QString, bool> checks;
    auto permission = std::make_shared<bool>(false);
    auto shortcut = std::make_shared<bool>(false);
    auto item = std::make_shared<FakeLoginItem>();
    OnboardingFlow flow([permission] { return *permission; }, [shortcut] { return *shortcut; },
                        FakeLoginItem::controller(item), [] { return false; }, std::nullopt);
    checks["login_default_on_in_coexist"] = flow.wantsLogin;

    flow.refresh();
    checks["draft_hides_login_status"] = !flow.result && !flow.showsLoginStatus();

    checks["permission_blocks_start"] =
        flow.continueSetup() == Result::blocked() && item->enableCalls == 0;

    *permission = true;
    flow.refresh();
    checks["keys_block_start"] = flow.step() == Step::shortcuts && !flow.canStart();

    *shortcut = true;
    flow.refresh();
    checks["checklist_updates_without_next"] = flow.step() == Step::start && flow.canStart();

    checks["start_waits_for_honest_approval"] =
        flow.continueSetup() == Result::approvalRequired() && item->enableCalls == 1 &&
        !flow.completed() && flow.showsLoginStatus();

    (void)flow.continueSetup();
    checks["pending_does_not_reregister"] = item->enableCalls == 1;

    checks["explicit_pending_completion"] = flow.continueWithPendingApproval() && flow.completed();

    checks["single_completion"] =
        !flow.continueWithPendingApproval() && flow.continueSetup() == Result::blocked();

    auto pending = std::make_shared<FakeLoginItem>();
    pending->status = Status::requiresApproval;
    OnboardingFlow optedOut([] { return true; }, [] { return true; },
                            FakeLoginItem::controller(pending), [] { return true; }, false);
    optedOut.refresh();
    const bool keptChoice = !optedOut.wantsLogin;
    checks["explicit_opt_out_preserved"] = keptChoice &&
                                           optedOut.continueSetup() == Result::completed() &&
                                           pending->status == Status::notRegistered;
    return checks;
}

} // namespace vistrel
