#pragma once

#include "App/Shell/ShellShotWorkspace.h"

#include "VistrelKit/Runtime/Task.h"

#include <QString>

#include <functional>
#include <memory>

namespace vistrel {

// A probe that proves a quit waits for pending output: it runs inside the launched
// application over a private shot workspace, leaves its evidence in marker files and ends with
// the application's own quit. On success it prints its request record and the process ends
// like any quit; on failure it prints one failure record and the process ends with status 1.
// Main thread only.
class ShellQuitProbe {
public:
    virtual ~ShellQuitProbe() = default;

    // The private workspace the launch installs as the application's. Throws (std::exception)
    // when its folder or store cannot be made.
    virtual std::shared_ptr<ShellShotWorkspace> makeWorkspace() = 0;
    // The probe body over the installed workspace; it returns once it has asked the
    // application to quit through `requestQuit`. Every failure ends in fail().
    virtual Task<void> run(std::shared_ptr<ShellShotWorkspace> workspace,
                           std::function<void()> requestQuit) = 0;
    // Prints the failure record and ends the process with status 1. Only the first call counts.
    virtual void fail(const QString& error) = 0;
};

} // namespace vistrel
