#include "VistrelKit/Automation/AutomationCommandRouter.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <deque>
#include <map>

namespace vistrel {

namespace {

using Status = AutomationResponse::Status;

AutomationResponse answer(const AutomationRequest& request, Status status, QString message) {
    return AutomationResponse(request.id, status, std::move(message));
}

AutomationResponse failed(const AutomationRequest& request, AutomationFailure reason) {
    return answer(request, Status::failed, errorDescription(reason));
}

// The response for an error the handler threw.
AutomationResponse answerForError(const AutomationRequest& request, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return answer(request, Status::cancelled, L10n::cancel());
    } catch (const AutomationError& refusal) {
        return answer(request, Status::failed, refusal.description());
    } catch (const std::exception& other) {
        return answer(request, Status::failed, QString::fromUtf8(other.what()));
    } catch (...) {
        return failed(request, AutomationFailure::invalid);
    }
}

Task<AutomationResponse> runHandler(AutomationCommandRouter::Handler handler,
                                    AutomationRequest request) {
    std::exception_ptr error;
    try {
        checkCancellation();
        co_return co_await handler(request);
    } catch (...) {
        error = std::current_exception();
    }
    co_return answerForError(request, error);
}

} // namespace

struct AutomationCommandRouter::State {
    struct Running {
        AutomationRequest request;
        TaskHandle<AutomationResponse> task;
    };
    struct Remembered {
        AutomationRequest request;
        AutomationResponse response;
    };

    explicit State(Handler handler)
        : handler(std::move(handler)) {}

    // What `execute` answers for the handler's response, remembered when accepted.
    AutomationResponse remember(AutomationResponse response, const AutomationRequest& request) {
        const bool withinLimits =
            response.version == 1 && response.requestID == request.id &&
            (!response.documentIDs || response.documentIDs->size() <= maximumDocumentIDs) &&
            (!response.text || response.text->toUtf8().size() <= maximumTextBytes);
        if (!withinLimits)
            return failed(request, AutomationFailure::invalid);
        if (!response.isAccepted())
            return response;
        if (order.size() == historyLimit) {
            history.erase(order.front());
            order.pop_front();
        }
        history.insert_or_assign(request.id, Remembered{request, response});
        order.push_back(request.id);
        return response;
    }

    const Handler handler;
    std::optional<Running> active;
    std::map<QUuid, Remembered> history;
    std::deque<QUuid> order;
    TaskScope tasks{MainExecutor::shared()};
};

AutomationCommandRouter::AutomationCommandRouter(Handler handler)
    : m_state(std::make_shared<State>(std::move(handler))) {
}

AutomationCommandRouter::~AutomationCommandRouter() {
    m_state->tasks.cancel();
}

Task<AutomationResponse> AutomationCommandRouter::execute(AutomationRequest request) {
    return execute(m_state, std::move(request));
}

Task<AutomationResponse> AutomationCommandRouter::execute(std::shared_ptr<State> state,
                                                          AutomationRequest request) {
    co_await resumeOnMainThread();
    if (const auto valid = request.validated(); !valid)
        co_return answer(request, Status::failed, valid.error().description());

    if (const auto found = state->history.find(request.id); found != state->history.end()) {
        if (!(found->second.request == request))
            co_return failed(request, AutomationFailure::invalid);
        AutomationResponse replay = found->second.response;
        replay.replayed = true;
        co_return replay;
    }

    // A cancel must reach a capture that is still running: no task, no turn to wait for.
    if (request.action == AutomationRequest::Action::cancelCapture) {
        std::exception_ptr error;
        try {
            AutomationResponse response = co_await state->handler(request);
            co_return state->remember(std::move(response), request);
        } catch (...) {
            error = std::current_exception();
        }
        co_return answerForError(request, error);
    }

    if (state->active) {
        const Status status =
            state->active->request == request ? Status::inProgress : Status::failed;
        co_return answer(request, status, L10n::automationBusy());
    }

    const TaskHandle<AutomationResponse> task =
        state->tasks.spawn(runHandler(state->handler, request));
    state->active = State::Running{request, task};
    AutomationResponse response;
    {
        const CancellationHandler forward([task] { task.cancel(); });
        response = co_await task.valueOnceEnded();
    }
    state->active.reset();
    co_return state->remember(std::move(response), request);
}

void AutomationCommandRouter::retire() {
    if (m_state->active)
        m_state->active->task.cancel();
}

Task<void> AutomationCommandRouter::waitUntilIdle() {
    co_await resumeOnMainThread();
    if (!m_state->active)
        co_return;
    const TaskHandle<AutomationResponse> task = m_state->active->task;
    (void)co_await task.valueOnceEnded();
}

bool AutomationCommandRouter::isRunning() const {
    return m_state->active.has_value();
}

} // namespace vistrel
