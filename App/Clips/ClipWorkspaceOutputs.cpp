// Leases for outputs and the export chain.

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/ClipWorkspaceTasks.h"
#include "VistrelKit/Clips/ClipMedia.h"

namespace vistrel {

TaskHandle<std::shared_ptr<ClipLease>> ClipWorkspace::referenceForOutput(QUuid id) {
    const QUuid token = QUuid::createUuid();
    const auto lease = m_tasks.spawn(leased(m_store, id));
    m_registrations.emplace(token, Registration{id, lease});
    // The registration lasts until the lease is granted or refused; the lease is the
    // requester's from then on.
    m_tasks.spawn(unregistered(this, token, lease));
    return lease;
}

Task<std::shared_ptr<ClipLease>> ClipWorkspace::leased(std::shared_ptr<ClipStore> store, QUuid id) {
    auto held = co_await store->hold(id);
    if (!held)
        throw ClipError(clipWorkError(held.error()));
    co_return std::make_shared<ClipLease>(std::move(*held));
}

Task<void> ClipWorkspace::unregistered(QPointer<ClipWorkspace> self, QUuid token,
                                       TaskHandle<std::shared_ptr<ClipLease>> lease) {
    co_await untilEnded(std::move(lease));
    if (self)
        self->m_registrations.erase(token);
}

std::optional<TaskHandle<void>> ClipWorkspace::exportClip(ClipSnapshot snapshot,
                                                          ClipExportOptions options,
                                                          QUrl destination, Completion completion) {
    if (!m_accepting || m_operations.size() >= exportLimit) {
        if (completion)
            completion(std::make_exception_ptr(ClipError(ClipFailure::busy)));
        return std::nullopt;
    }
    const QUuid token = QUuid::createUuid();
    const QUuid id = snapshot.document.id;
    const TaskHandle<void> task =
        m_tasks.spawn(exported(this, m_store, token, m_tail, std::move(snapshot), options,
                               std::move(destination), std::move(completion)));
    m_operations.emplace(token, Operation{id, task});
    m_tail = task;
    return task;
}

// Lease first, then the wait for the export started before, then the write; the lease is
// released before the completion runs, so the completion may trash the clip.
Task<void> ClipWorkspace::exported(QPointer<ClipWorkspace> self, std::shared_ptr<ClipStore> store,
                                   QUuid token, std::optional<TaskHandle<void>> predecessor,
                                   ClipSnapshot snapshot, ClipExportOptions options,
                                   QUrl destination, Completion completion) {
    std::optional<ClipLease> lease;
    std::exception_ptr error;
    try {
        auto held = co_await store->hold(snapshot.document.id);
        if (!held)
            throw ClipError(clipWorkError(held.error()));
        lease = std::move(*held);
        if (predecessor) {
            // A cancelled export still waits: files are written one at a time, in order.
            try {
                co_await predecessor->valueOnceEnded();
            } catch (...) {
            }
        }
        checkCancellation();
        if (const ExportWorker worker = self ? self->functionalExportWorker : nullptr) {
            co_await worker(snapshot, options, destination);
        } else {
            const auto written =
                co_await ClipMedia::shared().exportClip(snapshot, options, destination);
            if (!written)
                throw ClipError(clipWorkError(written.error()));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (lease)
        co_await lease->finish();
    if (error && !isCancellationError(error) && self && self->onOutputFailure)
        self->onOutputFailure(clipErrorDescription(error));
    if (completion)
        completion(error);
    if (self)
        self->m_operations.erase(token);
}

} // namespace vistrel
