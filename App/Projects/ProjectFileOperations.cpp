#include "App/Projects/ProjectFileOperations.h"

#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <utility>

namespace vistrel {

namespace {

const Failure<ProjectRequestFailure> cancelledRequest{ProjectRequestFailure{{}, true}};

Failure<ProjectRequestFailure> failedRequest(QString message) {
    return failure(ProjectRequestFailure{std::move(message), false});
}

// Ends a hold in a task of its own, so that a cancelled request still releases it.
void release(std::shared_ptr<DocumentReference> hold) {
    if (hold)
        spawnDetached(MainExecutor::shared(), endHold(std::move(hold)));
}

Task<Result<ImportedProject, ProjectPackageError>> readOnDisk(QUrl package) {
    co_await resumeOn(ThreadPool::blockingIO());
    co_return ProjectPackage::read(package);
}

// Ends the access a request started, on every path.
class AccessScope {
public:
    AccessScope(const ProjectFileAccess& access, QUrl url)
        : m_access(access)
        , m_url(std::move(url))
        , m_started(m_access.startAccessing(m_url)) {}
    AccessScope(const AccessScope&) = delete;
    AccessScope& operator=(const AccessScope&) = delete;
    ~AccessScope() {
        if (m_started)
            m_access.stopAccessing(m_url);
    }

private:
    const ProjectFileAccess& m_access;
    const QUrl m_url;
    const bool m_started;
};

// Waits for the request before, whatever it ended with.
Task<void> follow(std::optional<TaskHandle<void>> predecessor) {
    if (predecessor)
        co_await predecessor->value();
}

} // namespace

ProjectFileOperations::ProjectFileOperations(ProjectFileAccess access)
    : m_access(std::move(access)) {
}

ProjectFileOperations::~ProjectFileOperations() = default;

bool ProjectFileOperations::open(QUrl package, ProjectWorkspace& workspace,
                                 std::function<bool()> mayPresent, OpenCompletion completion) {
    if (!m_state->accepting || m_state->imports.size() >= requestLimit)
        return false;
    Import request{QUuid::createUuid(), m_state->importTail, std::move(package),
                   std::move(mayPresent), std::move(completion)};
    const QUuid token = request.token;
    TaskHandle<void> task =
        m_tasks.spawn(runImport(m_state, m_access, workspace, std::move(request)));
    m_state->imports.emplace(token, task);
    m_state->importTail = std::move(task);
    return true;
}

bool ProjectFileOperations::save(RenderSnapshot snapshot, QUrl destination, bool includeStoredText,
                                 ProjectWorkspace& workspace, SaveCompletion completion) {
    if (!m_state->accepting || m_state->exports.size() >= requestLimit)
        return false;
    const QUuid documentID = snapshot.document().id;
    Export request{QUuid::createUuid(),  workspace.references().hold(documentID),
                   m_state->exportTail,  std::move(destination),
                   includeStoredText,    std::move(snapshot),
                   std::move(completion)};
    const QUuid token = request.token;
    TaskHandle<void> task =
        m_tasks.spawn(runExport(m_state, m_access, workspace, std::move(request)));
    m_state->exports.emplace(token, task);
    m_state->exportTail = std::move(task);
    return true;
}

Task<Result<QUuid, ProjectRequestFailure>>
ProjectFileOperations::importPackage(std::weak_ptr<State> state, ProjectWorkspace& workspace,
                                     Import& request) {
    checkCancellation();
    auto read = co_await readOnDisk(request.package);
    if (!read)
        co_return failedRequest(errorDescription(read.error()));
    checkCancellation();
    // The workspace goes with its operations: nothing of it is touched once they are gone.
    if (state.expired())
        throw CancellationError();
    const ImportedProject imported = *std::move(read);
    const QUuid id = imported.snapshot.document().id;
    std::shared_ptr<DocumentReference> hold = workspace.references().hold(id);
    try {
        co_await hold->waitUntilRegistered();
        co_await workspace.acceptProject(imported);
    } catch (const OutputError& error) {
        release(std::move(hold));
        co_return failedRequest(error.message());
    } catch (const CancellationError&) {
        release(std::move(hold));
        throw;
    }
    const auto alive = state.lock();
    if (!alive) {
        release(std::move(hold));
        co_return id;
    }
    if (alive->accepting && !isCancelled() && request.mayPresent()) {
        workspace.presentImported(std::make_shared<DocumentSession>(imported.snapshot.asset(),
                                                                    imported.snapshot.document(),
                                                                    imported.snapshot.assets()),
                                  std::exchange(hold, nullptr));
    }
    workspace.announceLibraryChange();
    release(std::move(hold));
    co_return id;
}

Task<void> ProjectFileOperations::runImport(std::weak_ptr<State> state, ProjectFileAccess access,
                                            ProjectWorkspace& workspace, Import request) {
    try {
        co_await follow(std::move(request.predecessor));
    } catch (const CancellationError&) {
        // Retired while waiting its turn: it stores nothing.
    }
    {
        const AccessScope scope(access, request.package);
        Result<QUuid, ProjectRequestFailure> result = cancelledRequest;
        try {
            result = co_await importPackage(state, workspace, request);
        } catch (const CancellationError&) {
        }
        request.completion(std::move(result));
    }
    if (const auto alive = state.lock())
        alive->imports.erase(request.token);
}

Task<Result<ProjectPackage::Exported, ProjectRequestFailure>>
ProjectFileOperations::writeExport(std::weak_ptr<State> state, ProjectFileAccess access,
                                   ProjectWorkspace& workspace, Export& request) {
    if (state.expired())
        co_return cancelledRequest;
    std::optional<StoredText> text;
    if (request.includeStoredText) {
        try {
            text = co_await workspace.storedText(request.snapshot.document().id);
        } catch (const OutputError& error) {
            co_return failedRequest(error.message());
        }
    }
    const RenderSnapshot snapshot = request.snapshot;
    const QUrl destination = request.destination;
    co_await resumeOn(ThreadPool::blockingIO());
    std::optional<Result<ProjectPackage::Exported, ProjectPackageError>> written;
    const bool ran = access.coordinateReplacing(destination, [&](const QUrl& url) {
        written = ProjectPackage::write(snapshot, text, url);
    });
    co_await resumeOnMainThread();
    if (!ran || !written)
        co_return failedRequest(errorDescription(ProjectPackageFailure::invalid));
    if (!*written)
        co_return failedRequest(errorDescription(written->error()));
    co_return **written;
}

Task<void> ProjectFileOperations::runExport(std::weak_ptr<State> state, ProjectFileAccess access,
                                            ProjectWorkspace& workspace, Export request) {
    co_await request.hold->waitUntilRegistered();
    co_await follow(std::move(request.predecessor));
    Result<ProjectPackage::Exported, ProjectRequestFailure> result = cancelledRequest;
    {
        const AccessScope scope(access, request.destination);
        try {
            result = co_await writeExport(state, access, workspace, request);
        } catch (const CancellationError&) {
            // Only the end of the whole workspace cancels an export.
        }
    }
    const auto alive = state.lock();
    if (alive && !result && !result.error().cancelled) {
        const QString& message = result.error().message;
        if (!alive->accepting)
            alive->terminationFailures.append(message);
        workspace.reportOutputFailure(message);
    }
    request.completion(std::move(result));
    release(std::move(request.hold));
    if (alive)
        alive->exports.erase(request.token);
}

void ProjectFileOperations::retire() {
    if (!m_state->accepting)
        return;
    m_state->accepting = false;
    m_state->terminationFailures.clear();
    for (auto& [token, task] : m_state->imports)
        task.cancel();
}

void ProjectFileOperations::resume() {
    m_state->accepting = true;
}

Task<QStringList> ProjectFileOperations::prepareToTerminate() {
    retire();
    const std::shared_ptr<State> state = m_state;
    for (auto* requests : {&state->imports, &state->exports}) {
        while (!requests->empty()) {
            const auto [token, task] = *requests->begin();
            try {
                co_await task.value();
            } catch (...) {
                // A request reports its own failure; here only its end counts.
            }
            // A request removes its own entry last; one that threw past its end could not.
            requests->erase(token);
        }
    }
    co_return state->terminationFailures;
}

} // namespace vistrel
