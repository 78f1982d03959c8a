// Commands on the selection: copying a shot's image, reopening shots and clips, a shot's text
// and export windows, combining and guides, the More menu and the export command's dispatch.

#include "App/Library/RecentController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Library/RecentFailure.h"
#include "App/Library/RecentWindow.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QMenu>

namespace vistrel {

void RecentController::copySelectedImage() {
    if (!canCopySelection())
        return;
    const QUuid id = selected()->id();
    const QUuid request = QUuid::createUuid();
    const QPointer<RecentController> self(this);
    const std::weak_ptr<RecentWorkspace> workspace = m_workspace;
    auto task = m_workspace->copyShot(
        id, [self, workspace, request, id](const ClipboardCopyResult& result) {
            if (result.kind() == ClipboardCopyResult::Kind::failed)
                if (const auto living = workspace.lock())
                    living->reportOutputFailure(result.message());
            if (self)
                self->copied(request, id, result);
        });
    // An open shot without a composed image yet copies nothing.
    if (!task)
        return;
    m_copyGeneration = request;
    m_copyingID = id;
    m_pendingCopy = std::move(task);
    m_copyFeedback.reset();
    updateActions();
}

void RecentController::copied(const QUuid& request, const QUuid& id,
                              const ClipboardCopyResult& result) {
    // A newer copy from this window owns the feedback.
    if (m_copyGeneration != request)
        return;
    m_pendingCopy.reset();
    m_copyingID.reset();
    switch (result.kind()) {
    case ClipboardCopyResult::Kind::copied:
        m_copyFeedback = CopyFeedback{id, L10n::copiedAnnouncement()};
        Chrome::announce(L10n::copiedAnnouncement());
        break;
    case ClipboardCopyResult::Kind::superseded:
        m_copyFeedback.reset();
        break;
    case ClipboardCopyResult::Kind::failed:
        m_copyFeedback = CopyFeedback{id, L10n::copyFailedReason(result.message())};
        break;
    }
    updateActions();
}

void RecentController::finishOpening(const QUuid& id) {
    m_opening.erase(id);
    updateActions();
}

// After a successful reopen the window steps aside, unless the user closed and opened it again
// meanwhile: that new presentation is left alone.
void RecentController::stepAside(const QUuid& presentation) {
    if (presentation == m_presentationGeneration && m_window)
        m_window->hide();
}

void RecentController::reopen() {
    const std::optional<RecentItem> item = selected();
    if (!m_acceptingChanges || !item || item->trashedAt() || isBusy(item->id()))
        return;
    if (item->clip() && !m_workspace->clipStore())
        return;
    const QUuid id = item->id();
    const QUuid presentation = m_presentationGeneration;
    m_opening.insert(id);
    updateActions();
    const QPointer<RecentController> self(this);
    const auto done = [self, id, presentation](std::exception_ptr error) {
        if (!self)
            return;
        self->finishOpening(id);
        if (error)
            self->showWorkFailure(error, presentation);
        else
            self->stepAside(presentation);
    };
    if (item->clip())
        m_workspace->reopenClip(id, done);
    else
        m_workspace->reopenShot(id, done);
}

void RecentController::withSelectedImage(RecentWorkspace::ShotCommand command) {
    const std::optional<RecentItem> item = selected();
    if (!m_acceptingChanges || !item || !item->shot() || item->trashedAt() || isBusy(item->id()))
        return;
    const QUuid id = item->id();
    const QUuid presentation = m_presentationGeneration;
    m_opening.insert(id);
    updateActions();
    const QPointer<RecentController> self(this);
    m_workspace->reopenShot(id, [self, id, presentation, command](std::exception_ptr error) {
        if (!self)
            return;
        self->finishOpening(id);
        if (error) {
            self->showWorkFailure(error, presentation);
            return;
        }
        // A shot that went or began closing meanwhile gets no command; the window still steps
        // aside.
        self->m_workspace->runShotCommand(id, command);
        self->stepAside(presentation);
    });
}

void RecentController::showSelectedText() {
    withSelectedImage(RecentWorkspace::ShotCommand::extractText);
}

namespace {

std::vector<QUuid> idsOf(const std::vector<RecentItem>& items) {
    std::vector<QUuid> ids;
    for (const RecentItem& item : items)
        ids.push_back(item.id());
    return ids;
}

} // namespace

void RecentController::combineSelected() {
    const std::vector<RecentItem> items = selectedItems();
    if (m_acceptingChanges && qualifiesAsImages(items, 2) && onCombineImages)
        onCombineImages(idsOf(items));
}

void RecentController::createGuide() {
    const std::vector<RecentItem> items = selectedItems();
    if (m_acceptingChanges && qualifiesAsImages(items, 1) && onCreateGuide)
        onCreateGuide(idsOf(items));
}

void RecentController::openGuides() {
    if (onOpenGuides)
        onOpenGuides();
}

// The menu copies the four held buttons as the last action pass left them, disabled ones too.
void RecentController::showManagement() {
    auto* menu = new QMenu(m_managementButton);
    menu->setObjectName(QStringLiteral("recent.management"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (ChromeTextButton* button : {m_renameButton, m_tagsButton, m_keepButton, m_trashButton}) {
        QAction* action = menu->addAction(button->text());
        action->setEnabled(button->isEnabled());
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
    }
    m_managementMenu = menu;
    menu->popup(m_managementButton->mapToGlobal(QPoint(0, m_managementButton->height())));
}

QMenu* RecentController::managementMenu() const {
    return qobject_cast<QMenu*>(m_managementMenu.data());
}

void RecentController::exportSelectedClip() {
    const std::optional<RecentItem> item = selected();
    if (item && item->shot()) {
        withSelectedImage(RecentWorkspace::ShotCommand::exportImage);
        return;
    }
    if (!item) {
        beginBulkExport(selectedItems());
        return;
    }
    if (!m_acceptingChanges || item->trashedAt() || !m_workspace->clipStore())
        return;
    const QPointer<RecentController> self(this);
    const QUuid id = item->id();
    m_workspace->reopenClip(id, [self, id](std::exception_ptr error) {
        if (self)
            self->exportReopenedClip(id, error);
    });
}

void RecentController::exportReopenedClip(const QUuid& id, std::exception_ptr error) {
    if (error) {
        showWorkFailure(error, m_presentationGeneration);
        return;
    }
    if (m_window)
        m_window->hide();
    m_workspace->saveOpenClip(id);
}

} // namespace vistrel
