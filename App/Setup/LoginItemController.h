#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <functional>

namespace vistrel {

// Starting the application at login, behind three operations so that the setup flow's checks
// run it on fakes. Production is our XDG autostart entry. Main thread only.
class LoginItemController {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound, unknown };

    // A refused change carries the system's own text.
    using Change = std::function<Result<void, QString>()>;

    LoginItemController(std::function<Status()> read, Change enable, Change disable);
    // Over the autostart entry of this executable.
    LoginItemController();

    Status read() const { return m_read(); }
    Result<void, QString> enable() const { return m_enable(); }
    Result<void, QString> disable() const { return m_disable(); }

private:
    std::function<Status()> m_read;
    Change m_enable;
    Change m_disable;
};

} // namespace vistrel
