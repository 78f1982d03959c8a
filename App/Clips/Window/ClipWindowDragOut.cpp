// Dragging the output out of the save button. No file can be promised here, and writing it
// when the drop asks would block the window, so the file is written first, into a drag folder
// of its own, and the drag starts once it is complete while the button is still held.

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/Window/ClipDragButton.h"
#include "App/Clips/Window/ClipWindowController.h"
#include "App/Shot/ShotWorkspace.h"
#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Shot/FilePromiseWrites.h"

#include <QDateTime>
#include <QLabel>

namespace vistrel {

bool ClipWindowController::beginDragOut() {
    if (m_closing || m_dragTask || !m_workspace || !m_services.images)
        return false;
    FilePromiseWrites* writes = m_workspace->promiseWrites();
    // A quit has closed the writes: nothing more goes out.
    if (!writes || writes->phase() != FilePromiseWrites::Phase::open)
        return false;
    std::optional<std::pair<ClipSnapshot, ClipExportOptions>> selection;
    try {
        selection = outputSelection();
    } catch (const ClipError& error) {
        showError(error);
        return false;
    }
    auto folder = m_services.images->dragFiles().makeFolder(QDateTime::currentDateTimeUtc());
    if (!folder) {
        showError(ClipError(ClipFailure::destination));
        return false;
    }
    auto& [snapshot, selected] = *selection;
    const QUrl file = QUrl::fromLocalFile(*folder + u'/' + proposedFileName(selected.format));
    auto lease = m_workspace->referenceForOutput(snapshot.document.id);
    m_views.saveButton->setSelected(true);
    setStatus(L10n::clipExporting());
    m_dragTask =
        m_tasks.spawn(draggedOut(this, std::move(lease), std::move(snapshot), selected, file));
    return true;
}

// The lease lasts until the drag has ended, so the movie stays while the file is read from.
Task<void> ClipWindowController::draggedOut(QPointer<ClipWindowController> self,
                                            TaskHandle<std::shared_ptr<ClipLease>> lease,
                                            ClipSnapshot snapshot, ClipExportOptions options,
                                            QUrl file) {
    std::shared_ptr<ClipLease> held;
    std::exception_ptr error;
    try {
        held = co_await lease.value();
        const auto written = co_await ClipMedia::shared().exportClip(snapshot, options, file);
        if (!written)
            throw ClipError(clipWorkError(written.error()));
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        self->m_views.saveButton->setSelected(false);
        self->refreshOutputGuidance();
        if (error && !isCancellationError(error))
            self->showError(clipError(error));
        else if (!error)
            self->m_views.saveButton->finishDrag(file);
        self->m_dragTask.reset();
    }
    if (held)
        co_await held->finish();
}

} // namespace vistrel
