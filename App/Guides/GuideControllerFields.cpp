// Typing into the guide window: the delayed commit of the fields and the delayed draft.

#include "App/Guides/GuideController.h"

#include "App/Guides/GuideStepList.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace vistrel {

namespace {

Clock& clockOf(const GuideControllerServices& services) {
    return services.clock ? *services.clock : MonotonicClock::shared();
}

bool bodyHasMarkedText(const QPlainTextEdit& body) {
    const QTextLayout* layout = body.textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

} // namespace

void GuideController::scheduleCommit() {
    if (m_updating)
        return;
    if (m_draftTask)
        m_draftTask->cancel();
    m_draftTask =
        m_tasks.spawn(delayedCommit(QPointer<GuideController>(this), clockOf(m_services)));
}

Task<void> GuideController::delayedCommit(QPointer<GuideController> self, Clock& clock) {
    co_await clock.sleep(commitDelay);
    if (!self || self->m_closing || !self->commitFields())
        co_return;
    if (const auto index = self->selectedIndex()) {
        self->requestPreview(*index);
        // The row labels show the committed titles.
        self->reloadTable();
    }
}

bool GuideController::commitFields() {
    if (m_closePending)
        return false;
    if (!window())
        return true;
    if (isComposing() || bodyHasMarkedText(*m_body))
        return false;
    GuideDocument next = m_session->document();
    next.title = m_guideTitle->text();
    next.theme =
        m_theme->currentIndex() == 1 ? GuideDocument::Theme::dark : GuideDocument::Theme::light;
    if (const auto index = selectedIndex()) {
        GuideStep& step = next.steps[std::size_t(*index)];
        step.title = m_titleField->text();
        step.body = m_body->toPlainText();
    }
    if (!m_session->commit(next)) {
        showError(L10n::guideTextLimit());
        return false;
    }
    return true;
}

void GuideController::changed() {
    if (m_autosaveTask)
        m_autosaveTask->cancel();
    m_autosaveTask =
        m_tasks.spawn(delayedDraft(QPointer<GuideController>(this), clockOf(m_services)));
}

Task<void> GuideController::delayedDraft(QPointer<GuideController> self, Clock& clock) {
    co_await clock.sleep(autosaveDelay);
    if (self && !self->m_closePending && !self->m_closing)
        self->saveDraft();
}

bool GuideController::saveDraft() {
    auto snapshot = m_session->snapshot();
    if (!snapshot)
        return false;
    const std::uint64_t generation = ++m_generation;
    m_status->setText(L10n::guideSaving());
    QPointer<GuideController> self(this);
    return m_files->draft(
        *snapshot, [self, generation](const GuideFileOperations::Outcome& outcome) {
            if (!self || self->m_generation != generation)
                return;
            self->m_status->setText(outcome ? L10n::guideSaved() : outcome.error().message);
        });
}

} // namespace vistrel
