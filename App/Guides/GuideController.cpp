// The guide window's state: construction, refresh, selection, undo and closing.

#include "App/Guides/GuideController.h"

#include "App/Editor/Window/EditorController.h"
#include "App/Guides/GuideStepEditorOwner.h"
#include "App/Guides/GuideStepList.h"
#include "App/Guides/GuideWindow.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Output/PreviewImageView.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTimer>

namespace vistrel {

GuideController::GuideController(std::unique_ptr<GuideEditingSession> session,
                                 std::shared_ptr<GuideFileOperations> files,
                                 QPointer<ShotWorkspace> workspace, Services services)
    : m_session(std::move(session))
    , m_files(std::move(files))
    , m_workspace(std::move(workspace))
    , m_services(std::move(services)) {
    buildControls();
    wireControls();
    QPointer<GuideController> self(this);
    m_session->onChange = [self] {
        if (self)
            self->changed();
    };
    const auto& steps = m_session->document().steps;
    m_selectedID = steps.empty() ? std::nullopt : std::optional(steps.front().id);
}

GuideController::~GuideController() {
    m_session->onChange = {};
    // The step editor's host goes with the guide; its editor first.
    m_stepEditor.reset();
}

QWidget* GuideController::window() const {
    return m_windowMade ? m_window.get() : nullptr;
}

std::optional<qsizetype> GuideController::selectedIndex() const {
    if (!m_selectedID)
        return std::nullopt;
    const auto& steps = m_session->document().steps;
    for (qsizetype index = 0; index < qsizetype(steps.size()); ++index)
        if (steps[std::size_t(index)].id == *m_selectedID)
            return index;
    return std::nullopt;
}

void GuideController::refresh() {
    if (!window())
        return;
    const QScopedValueRollback updating(m_updating, true);
    // One snapshot serves the thumbnails and the preview.
    auto snapshot = m_session->snapshot();
    if (snapshot)
        requestThumbnails(*snapshot);
    const GuideDocument& document = m_session->document();
    if (m_guideTitle->text() != document.title)
        m_guideTitle->setText(document.title);
    m_theme->setCurrentIndex(document.theme == GuideDocument::Theme::dark ? 1 : 0);
    reloadTable();
    if (const auto index = selectedIndex())
        showStep(document.steps[std::size_t(*index)], *index,
                 snapshot ? std::optional(std::move(snapshot).value()) : std::nullopt);
    else
        clearStep();
}

void GuideController::showStep(const GuideStep& step, qsizetype index,
                               std::optional<GuideSnapshot> snapshot) {
    m_table->setCurrentRow(int(index), QItemSelectionModel::ClearAndSelect);
    // Only a changed text is set, so the caret and the body's own undo survive typing.
    if (m_titleField->text() != step.title)
        m_titleField->setText(step.title);
    if (m_body->toPlainText() != step.body)
        m_body->setPlainText(step.body);
    if (m_displayedStepID != m_selectedID) {
        // Undo in the body never brings back another step's text.
        m_body->document()->clearUndoRedoStacks();
        m_displayedStepID = m_selectedID;
    }
    m_titleField->setEnabled(true);
    m_body->setReadOnly(false);
    if (snapshot)
        requestPreview(std::move(*snapshot), index);
}

void GuideController::clearStep() {
    m_table->clearSelection();
    m_titleField->clear();
    m_titleField->setEnabled(false);
    m_body->clear();
    m_body->setReadOnly(true);
    m_preview->clear();
}

void GuideController::reloadTable() {
    const QScopedValueRollback updating(m_updating, true);
    std::vector<GuideStepList::Row> rows;
    const auto& steps = m_session->document().steps;
    rows.reserve(steps.size());
    for (std::size_t index = 0; index < steps.size(); ++index)
        rows.push_back({m_thumbs.value(steps[index].resourceID),
                        QString::number(index + 1) + QStringLiteral(". ") + steps[index].title});
    m_table->setRows(rows);
    if (const auto index = selectedIndex())
        m_table->setCurrentRow(int(*index), QItemSelectionModel::ClearAndSelect);
}

void GuideController::select(std::optional<QUuid> id) {
    m_selectedID = id;
}

void GuideController::selectionChanged() {
    if (m_updating)
        return;
    // The list is still handling the click that changed it, and refreshing rebuilds its rows:
    // the new step shows once the click has been handled.
    QMetaObject::invokeMethod(this, &GuideController::followSelection, Qt::QueuedConnection);
}

void GuideController::followSelection() {
    const QList<QListWidgetItem*> chosen = m_table->selectedItems();
    const int row = chosen.isEmpty() ? -1 : m_table->row(chosen.front());
    const auto& steps = m_session->document().steps;
    select(row >= 0 && row < int(steps.size()) ? std::optional(steps[std::size_t(row)].id)
                                               : std::nullopt);
    refresh();
}

void GuideController::applyFields() {
    if (m_updating)
        return;
    if (commitFields())
        refresh();
}

void GuideController::undo() {
    if (!commitFields())
        return;
    m_session->undo();
    afterHistoryStep();
}

void GuideController::redo() {
    if (!commitFields())
        return;
    m_session->redo();
    afterHistoryStep();
}

void GuideController::afterHistoryStep() {
    const auto& steps = m_session->document().steps;
    select(steps.empty() ? std::nullopt : std::optional(steps.front().id));
    refresh();
}

void GuideController::showError(const QString& message) {
    m_status->setText(message);
}

bool GuideController::isComposing() const {
    return !m_composing.isEmpty();
}

bool GuideController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod) {
        if (static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty())
            m_composing.remove(watched);
        else
            m_composing.insert(watched);
    } else if (event->type() == QEvent::FocusOut) {
        // A field that loses focus ends its composition with it.
        m_composing.remove(watched);
    }
    return QObject::eventFilter(watched, event);
}

bool GuideController::windowShouldClose() {
    if (m_closing)
        return true;
    if (m_stepEditor || m_closePending || !m_imports.empty() || !commitFields())
        return false;
    auto snapshot = m_session->snapshot();
    if (!snapshot)
        return false;
    m_closePending = true;
    thumbnailPreparation().cancel();
    preparation().cancel();
    if (m_draftTask)
        m_draftTask->cancel();
    if (m_autosaveTask)
        m_autosaveTask->cancel();
    m_guideTitle->setEnabled(false);
    m_titleField->setEnabled(false);
    m_theme->setEnabled(false);
    m_body->setReadOnly(true);
    QPointer<GuideController> self(this);
    // A refused draft hears the capacity failure at once.
    m_files->draft(*snapshot, [self](const GuideFileOperations::Outcome& outcome) {
        if (self)
            self->closingDraftEnded(outcome);
    });
    return false;
}

void GuideController::closingDraftEnded(const GuideFileOperations::Outcome& outcome) {
    m_closePending = false;
    if (outcome) {
        m_closing = true;
        m_window->close();
        return;
    }
    m_guideTitle->setEnabled(true);
    m_theme->setEnabled(true);
    refresh();
    showError(outcome.error().message);
}

void GuideController::windowClosed() {
    if (m_draftTask)
        m_draftTask->cancel();
    if (m_autosaveTask)
        m_autosaveTask->cancel();
    m_windowMade = false;
    // The close arrives from the window's own event, and the owner drops this guide on
    // hearing of it: it hears once the event has returned.
    QTimer::singleShot(0, this, [this] {
        if (onClose)
            onClose();
    });
}

bool GuideController::prepareToTerminate() {
    // An open step editor applies its image first, as its Done would; one that refuses keeps
    // the application running.
    if (m_stepEditor && m_stepOwner) {
        m_stepEditor->done();
        if (!m_stepOwner->isClosing())
            return false;
    }
    if (!m_imports.empty() || !commitFields())
        return false;
    if (m_autosaveTask)
        m_autosaveTask->cancel();
    if (!saveDraft())
        return false;
    preparation().cancel();
    return true;
}

} // namespace vistrel
