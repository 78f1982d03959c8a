#include "App/Setup/LoginItemController.h"

#include "Platform/Login/AutostartEntry.h"

namespace vistrel {

namespace {

// A Linux session starts any entry it finds: nothing ever waits for approval.
LoginItemController::Status statusOf(AutostartEntry::State state) {
    switch (state) {
    case AutostartEntry::State::notRegistered:
        return LoginItemController::Status::notRegistered;
    case AutostartEntry::State::enabled:
        return LoginItemController::Status::enabled;
    case AutostartEntry::State::programMissing:
        return LoginItemController::Status::notFound;
    case AutostartEntry::State::unreadable:
        break;
    }
    return LoginItemController::Status::unknown;
}

} // namespace

LoginItemController::LoginItemController(std::function<Status()> read, Change enable,
                                         Change disable)
    : m_read(std::move(read))
    , m_enable(std::move(enable))
    , m_disable(std::move(disable)) {
}

LoginItemController::LoginItemController()
    : LoginItemController([] { return statusOf(AutostartEntry().state()); },
                          [] { return AutostartEntry().enable(); },
                          [] { return AutostartEntry().disable(); }) {
}

} // namespace vistrel
