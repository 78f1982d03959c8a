#include "VistrelKit/Document/DocumentReferences.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <utility>

namespace vistrel {

namespace {

// Parameters by value: the task may outlive the reference that started it.
Task<void> release(TaskHandle<void> registration, DocumentReferenceStore store, QUuid token,
                   DocumentReference::Released onRelease) {
    co_await registration.valueOnceEnded();
    // Not awaited inside the condition: g++ 12 emits a trap for that.
    const bool released = co_await store.releaseReference(token);
    if (released)
        co_await onRelease();
}

Task<void> registered(TaskHandle<void> registration) {
    co_await registration.valueOnceEnded();
}

} // namespace

DocumentReference::DocumentReference(QUuid documentID, QUuid token, DocumentReferenceStore store,
                                     TaskHandle<void> registration, Released onRelease)
    : m_documentID(documentID)
    , m_token(token)
    , m_store(std::move(store))
    , m_registration(std::move(registration))
    , m_onRelease(std::move(onRelease)) {
}

DocumentReference::~DocumentReference() {
    spawnDetached(ThreadPool::shared(), release(m_registration, m_store, m_token, m_onRelease));
}

Task<void> DocumentReference::waitUntilRegistered() const {
    return registered(m_registration);
}

Task<void> endHold(std::shared_ptr<DocumentReference> hold) {
    co_await hold->finish();
}

Task<void> DocumentReference::finish() const {
    return release(m_registration, m_store, m_token, m_onRelease);
}

DocumentReferences::DocumentReferences(DocumentReferenceStore store)
    : m_store(std::move(store)) {
}

std::shared_ptr<DocumentReference> DocumentReferences::hold(const QUuid& documentID) {
    assertOnMainThread();
    const QUuid token = QUuid::createUuid();
    const std::weak_ptr<State> registry = m_state;
    TaskHandle<void> task =
        spawnDetached(MainExecutor::shared(), registration(m_store, registry, token, documentID));
    m_state->registrations.insert_or_assign(token, task);
    return std::make_shared<DocumentReference>(
        documentID, token, m_store, std::move(task),
        [registry, documentID] { return reportRelease(registry, documentID); });
}

Task<void> DocumentReferences::waitForRegistrations() const {
    return awaitRegistrations(m_state);
}

void DocumentReferences::setOnRelease(Released onRelease) {
    assertOnMainThread();
    m_state->onRelease = std::move(onRelease);
}

Task<void> DocumentReferences::registration(DocumentReferenceStore store,
                                            std::weak_ptr<State> registry, QUuid token,
                                            QUuid documentID) {
    co_await store.retainReference(token, documentID);
    // Back on the main thread, where the task was started.
    if (const auto state = registry.lock())
        state->registrations.erase(token);
}

Task<void> DocumentReferences::reportRelease(std::weak_ptr<State> registry, QUuid documentID) {
    co_await resumeOnMainThread();
    const auto state = registry.lock();
    // A copy, so that the callback may replace itself.
    const Released onRelease = state ? state->onRelease : Released();
    if (onRelease)
        onRelease(documentID);
}

Task<void> DocumentReferences::awaitRegistrations(std::shared_ptr<State> state) {
    co_await resumeOnMainThread();
    // Each registration removes its own entry before it completes.
    while (!state->registrations.empty()) {
        const TaskHandle<void> pending = state->registrations.begin()->second;
        co_await pending.valueOnceEnded();
    }
}

} // namespace vistrel
