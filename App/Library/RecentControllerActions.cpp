// The action state: which commands the selection allows, how the buttons are titled and
// shown, and the note line. Recomputed from scratch on every change of its inputs.

#include "App/Library/RecentController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Library/LibraryFailureColor.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentSegments.h"

#include "VistrelKit/Localisation/L10n.h"

#include <algorithm>

namespace vistrel {

std::vector<RecentItem> RecentController::selectedItems() const {
    std::vector<RecentItem> items;
    for (const int index : m_table->selectedRows())
        if (index >= 0 && std::size_t(index) < m_documents.size())
            items.push_back(m_documents[std::size_t(index)]);
    return items;
}

std::optional<RecentItem> RecentController::selected() const {
    std::vector<RecentItem> items = selectedItems();
    if (items.size() != 1)
        return std::nullopt;
    return std::move(items.front());
}

// A copy under way does not make its item busy.
bool RecentController::isBusy(const QUuid& id) const {
    return m_changes.contains(id) || m_opening.contains(id) || m_bulkIDs.contains(id);
}

bool RecentController::canCopySelection() const {
    const std::optional<RecentItem> single = selected();
    return single && single->shot() && !single->trashedAt() && m_copyingID != single->id();
}

// Shots only, none in the trash or busy, and from `least` to the limit of them.
bool RecentController::qualifiesAsImages(const std::vector<RecentItem>& items,
                                         std::size_t least) const {
    return items.size() >= least && items.size() <= selectionImageLimit &&
           std::all_of(items.begin(), items.end(), [this](const RecentItem& item) {
               return item.shot() && !item.trashedAt() && !isBusy(item.id());
           });
}

void RecentController::updateActions() {
    const std::vector<RecentItem> items = selectedItems();
    const std::optional<RecentItem> single =
        items.size() == 1 ? std::optional(items.front()) : std::nullopt;
    const bool accepting = m_acceptingChanges;
    const bool trashSegment = m_filter->selectedSegment() == 2;
    const bool none = items.empty();
    const bool anyBusy = std::any_of(items.begin(), items.end(),
                                     [this](const RecentItem& item) { return isBusy(item.id()); });
    const bool singleIdle = single && !isBusy(single->id());
    const bool singleIsClip = single && single->clip();

    for (ChromeTextButton* button : {m_combineButton, m_guideButton}) {
        button->setToolTip(L10n::uiSelectedOnlyImages());
        button->setHidden(none || trashSegment);
    }
    m_combineButton->setEnabled(accepting && qualifiesAsImages(items, 2));
    m_guideButton->setEnabled(accepting && qualifiesAsImages(items, 1));
    m_renameButton->setEnabled(accepting && singleIdle);
    m_tagsButton->setEnabled(accepting && !none && !anyBusy);
    m_retryExportButton->setHidden(m_failedExports.empty());
    m_retryExportButton->setEnabled(accepting && m_bulkIDs.empty());
    m_reopenButton->setEnabled(accepting && singleIdle && !trashSegment);

    m_copyButton->setText(single && m_copyingID == single->id() ? L10n::copyingImage()
                                                                : L10n::copyImage());
    m_copyButton->setHidden(trashSegment || singleIsClip);
    m_copyButton->setEnabled(canCopySelection());

    m_exportButton->setText(!single        ? L10n::libraryBulkExport()
                            : singleIsClip ? L10n::clipExport()
                                           : L10n::exportImage());
    m_exportButton->setHidden(trashSegment || none);
    m_exportButton->setEnabled(accepting && !trashSegment && !none && m_bulkIDs.empty() &&
                               !anyBusy);

    const bool allKept = !none && std::all_of(items.begin(), items.end(),
                                              [](const RecentItem& item) { return item.isKept(); });
    m_keepButton->setText(allKept ? L10n::unkeep() : L10n::keep());
    m_keepButton->setEnabled(accepting && !none && !anyBusy && !trashSegment);
    m_trashButton->setText(trashSegment ? L10n::restore() : L10n::moveToTrash());
    m_trashButton->setEnabled(accepting && !none && !anyBusy);

    m_textButton->setHidden(trashSegment || !single || singleIsClip);
    m_textButton->setEnabled(accepting && singleIdle && single->shot());

    // Rows open in a window stay where they are: only the others can move.
    const bool anyMovable =
        std::any_of(m_documents.begin(), m_documents.end(), [this](const RecentItem& item) {
            return !m_workspace->isShotOpen(item.id()) && !m_workspace->isClipOpen(item.id());
        });
    m_finderTrash->setEnabled(accepting && !m_workspace->isStorageRunning() && anyMovable);

    QString text;
    if (single && m_copyingID == single->id())
        text = L10n::copyingImage();
    else if (m_workFeedback)
        text = *m_workFeedback;
    else if (single && m_copyFeedback && m_copyFeedback->id == single->id())
        text = m_copyFeedback->message;
    else
        text = L10n::recentsNote(qsizetype(m_documents.size()));
    m_note->setText(text);
    m_note->setToolTip(text);
    // A failure turns the line red until the next refresh begins; a failed copy does not.
    m_note->setColor(m_workFeedback ? libraryFailureColor() : Chrome::secondary());
}

} // namespace vistrel
