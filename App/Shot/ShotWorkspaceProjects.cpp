// The shot workspace as project file work sees it: its store, its holds and its windows.

#include "App/Shot/ShotWorkspace.h"

#include "App/Shot/ShotController.h"

#include "VistrelKit/ImageOutput/OutputError.h"

namespace vistrel {

Task<void> ShotWorkspace::acceptProject(ImportedProject project) {
    return m_services.store->acceptProject(std::move(project));
}

Task<std::optional<StoredText>> ShotWorkspace::storedText(QUuid id) {
    auto stored = co_await m_services.store->storedText(id);
    if (!stored)
        throw OutputError(errorDescription(stored.error()));
    co_return std::move(stored).value();
}

Task<ShotDocument> ShotWorkspace::storedDocument(QUuid id) {
    return m_services.store->metadata(id);
}

void ShotWorkspace::presentImported(std::shared_ptr<DocumentSession> session,
                                    std::shared_ptr<DocumentReference> hold) {
    (void)present(std::move(session), {.reference = std::move(hold),
                                       .origin = Origin::opened,
                                       .initialCheckpointComplete = true});
}

void ShotWorkspace::reportOutputFailure(const QString& message) {
    if (onOutputFailure)
        onOutputFailure(message);
}

} // namespace vistrel
