#pragma once

#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>

namespace vistrel {

// What holds need of the document store: its token map, changed on the store's own actor.
struct DocumentReferenceStore {
    std::function<Task<void>(QUuid token, QUuid documentID)> retainReference;
    // True when the token was registered.
    std::function<Task<bool>(QUuid token)> releaseReference;
};

// One hold on a stored document: while it lasts the store does not expire, trash or move the
// document. Immutable, so any task may keep it. Wait for waitUntilRegistered() before work the
// store must not disturb; the hold ends with finish(), or when the last owner drops it.
class DocumentReference {
public:
    using Released = std::function<Task<void>()>;

    DocumentReference(QUuid documentID, QUuid token, DocumentReferenceStore store,
                      TaskHandle<void> registration, Released onRelease);
    DocumentReference(const DocumentReference&) = delete;
    DocumentReference& operator=(const DocumentReference&) = delete;
    // Releases the hold in a task of its own; once only, if finish() has already run.
    ~DocumentReference();

    const QUuid& documentID() const { return m_documentID; }

    Task<void> waitUntilRegistered() const;
    // Registration always comes first: a hold that ends early still registers, then releases.
    Task<void> finish() const;

private:
    const QUuid m_documentID;
    const QUuid m_token;
    const DocumentReferenceStore m_store;
    const TaskHandle<void> m_registration;
    const Released m_onRelease;
};

// Ends a hold in a task that keeps it alive until the release is done.
Task<void> endHold(std::shared_ptr<DocumentReference> hold);

// The holds of one shot workspace. Main thread only. The registry may go while its holds are
// outstanding: they still register and release, and only its release callback goes silent.
class DocumentReferences {
public:
    using Released = std::function<void(const QUuid& documentID)>;

    explicit DocumentReferences(DocumentReferenceStore store);
    DocumentReferences(const DocumentReferences&) = delete;
    DocumentReferences& operator=(const DocumentReferences&) = delete;

    // A fresh hold, registered in the store by a task on the main thread.
    std::shared_ptr<DocumentReference> hold(const QUuid& documentID);

    // Returns once no registration is pending, including those started while waiting.
    Task<void> waitForRegistrations() const;

    // Told on the main thread after a hold's release has taken effect in the store.
    const Released& onRelease() const { return m_state->onRelease; }
    void setOnRelease(Released onRelease);

private:
    // What the tasks of the holds see, weakly, of the registry.
    struct State {
        std::map<QUuid, TaskHandle<void>> registrations;
        Released onRelease;
    };

    static Task<void> registration(DocumentReferenceStore store, std::weak_ptr<State> registry,
                                   QUuid token, QUuid documentID);
    static Task<void> reportRelease(std::weak_ptr<State> registry, QUuid documentID);
    static Task<void> awaitRegistrations(std::shared_ptr<State> state);

    const DocumentReferenceStore m_store;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vistrel
