#include "VistrelKit/Runtime/TaskScope.h"

#include <algorithm>

namespace vistrel {

namespace detail {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<ScopeState>> scopes;

    static Registry& shared() {
        static Registry registry;
        return registry;
    }

    std::vector<std::shared_ptr<ScopeState>> live() {
        const std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<ScopeState>> result;
        for (const auto& scope : scopes) {
            if (auto state = scope.lock())
                result.push_back(std::move(state));
        }
        return result;
    }
};

} // namespace

std::shared_ptr<ScopeState> ScopeState::make() {
    auto state = std::make_shared<ScopeState>();
    Registry& registry = Registry::shared();
    const std::lock_guard lock(registry.mutex);
    std::erase_if(registry.scopes, [](const auto& scope) { return scope.expired(); });
    registry.scopes.push_back(state);
    return state;
}

void ScopeState::started() {
    const std::lock_guard lock(m_mutex);
    ++m_running;
}

void ScopeState::ended() {
    std::vector<ParkedContinuation<>> joiners;
    {
        const std::lock_guard lock(m_mutex);
        if (--m_running == 0)
            joiners.swap(m_joiners);
    }
    for (const auto& joiner : joiners)
        joiner.resume();
}

bool ScopeState::isIdle() const {
    const std::lock_guard lock(m_mutex);
    return m_running == 0;
}

Task<void> ScopeState::joined(std::shared_ptr<ScopeState> scope) {
    const ParkedContinuation<> idle;
    {
        const std::lock_guard lock(scope->m_mutex);
        if (scope->m_running == 0)
            co_return;
        scope->m_joiners.push_back(idle);
    }
    co_await idle.untilResumedOrCancelled();
}

void ScopeState::cancelAll() {
    for (const auto& scope : Registry::shared().live())
        scope->cancel();
}

bool ScopeState::allIdle() {
    const auto scopes = Registry::shared().live();
    return std::all_of(scopes.begin(), scopes.end(),
                       [](const auto& scope) { return scope->isIdle(); });
}

const std::shared_ptr<ScopeState>& detachedScope() {
    static const std::shared_ptr<ScopeState> scope = ScopeState::make();
    return scope;
}

} // namespace detail

TaskScope::TaskScope(const Executor& executor)
    : m_executor(executor)
    , m_state(detail::ScopeState::make()) {
}

TaskScope::~TaskScope() {
    cancel();
}

void TaskScope::cancel() {
    m_state->cancel();
}

bool TaskScope::isCancelled() const {
    return m_state->cancellation().stop_requested();
}

Task<void> TaskScope::join() const {
    return detail::ScopeState::joined(m_state);
}

} // namespace vistrel
