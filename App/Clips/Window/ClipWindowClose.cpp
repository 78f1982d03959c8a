// The close: refused while the user has something to settle, then the workspace stores the
// clip and waits for its outputs before the window goes.

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/Window/ClipPanel.h"
#include "App/Clips/Window/ClipWindowController.h"

namespace vistrel {

void ClipWindowController::requestClose() {
    if (m_closing || hasAttachedSheet())
        return;
    try {
        requireResolvedTrim();
    } catch (const ClipError& error) {
        showError(error);
        return;
    }
    m_closing = true;
    if (m_thumbnailTask)
        m_thumbnailTask->cancel();
    m_preview.stop();
    m_panel->setClosing(true);
    m_closingTask = m_tasks.spawn(closed(this));
}

Task<void> ClipWindowController::closed(QPointer<ClipWindowController> self) {
    const auto reopen = [](ClipWindowController& controller) {
        controller.m_closing = false;
        controller.m_panel->setClosing(false);
    };
    if (!self->m_workspace) {
        reopen(*self);
        co_return;
    }
    const bool done = co_await self->m_workspace->close(*self);
    if (!self)
        co_return;
    if (!done) {
        reopen(*self);
        co_return;
    }
    self->m_destinations.clear();
    self->m_panel->hide();
}

} // namespace vistrel
