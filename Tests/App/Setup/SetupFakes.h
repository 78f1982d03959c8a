#pragma once

#include "App/Setup/LoginItemController.h"

#include <QString>

#include <memory>
#include <optional>

namespace vistrel::testing {

// A login item in memory that counts the service's calls; a failure, when set, refuses them.
struct FakeLoginItem {
    using Status = LoginItemController::Status;

    Status status = Status::notRegistered;
    // What a successful enable leaves.
    Status afterEnable = Status::enabled;
    std::optional<QString> failure;
    int enableCalls = 0;
    int disableCalls = 0;

    static LoginItemController controller(const std::shared_ptr<FakeLoginItem>& item) {
        return LoginItemController([item] { return item->status; },
                                   [item]() -> Result<void, QString> {
                                       ++item->enableCalls;
                                       if (item->failure)
                                           return vistrel::failure(*item->failure);
                                       item->status = item->afterEnable;
                                       return {};
                                   },
                                   [item]() -> Result<void, QString> {
                                       ++item->disableCalls;
                                       if (item->failure)
                                           return vistrel::failure(*item->failure);
                                       item->status = Status::notRegistered;
                                       return {};
                                   });
    }
    int calls() const { return enableCalls + disableCalls; }
};

} // namespace vistrel::testing
