#pragma once

#include "VistrelKit/Automation/AutomationRequest.h"
#include "VistrelKit/Automation/AutomationResponse.h"
#include "VistrelKit/Runtime/Task.h"

#include <functional>
#include <memory>

namespace vistrel {

// The one entry of every automation request, from an address or the bus: validates it again,
// replays a repeat from the answers it remembers, runs one command at a time (a cancel goes
// through at once, beside it) and turns whatever the handler returns or throws into a response.
// It never throws. Main thread only.
class AutomationCommandRouter {
public:
    // Carries out one request; throws AutomationError, CancellationError or any other error.
    using Handler = std::function<Task<AutomationResponse>(AutomationRequest)>;

    static constexpr std::size_t historyLimit = 64;
    static constexpr std::size_t maximumDocumentIDs = 64;
    static constexpr qsizetype maximumTextBytes = 1'048'576;

    explicit AutomationCommandRouter(Handler handler);
    ~AutomationCommandRouter();
    AutomationCommandRouter(const AutomationCommandRouter&) = delete;
    AutomationCommandRouter& operator=(const AutomationCommandRouter&) = delete;

    // The response to `request`. Cancelling the caller cancels the command it started.
    Task<AutomationResponse> execute(AutomationRequest request);
    // Cancels the command under way, if any; requests sent later are still served.
    void retire();
    // Ends once the command running now has ended; at once when none runs.
    Task<void> waitUntilIdle();
    bool isRunning() const;

private:
    struct State;
    static Task<AutomationResponse> execute(std::shared_ptr<State> state,
                                            AutomationRequest request);

    std::shared_ptr<State> m_state;
};

} // namespace vistrel
