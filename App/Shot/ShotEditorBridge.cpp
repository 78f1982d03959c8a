#include "App/Shot/ShotEditorBridge.h"

#include "App/Editor/Canvas/InlineTextView.h"
#include "App/Editor/Window/EditorToolBar.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"

namespace vistrel {

ShotEditorBridge::ShotEditorBridge(ShotController& shot, EditorController::Services services)
    : m_shot(shot)
    , m_guardedShot(&shot)
    , m_controller(std::make_unique<EditorController>(*this, std::move(services))) {
}

ShotEditorBridge::~ShotEditorBridge() = default;

void ShotEditorBridge::show(bool crop) {
    m_controller->show(crop);
}

bool ShotEditorBridge::flushDraft() {
    return m_controller->flushDraft();
}

void ShotEditorBridge::closeForShot() {
    m_controller->closeForShot();
}

bool ShotEditorBridge::isVisible() const {
    return m_controller->window() && m_controller->window()->isVisible();
}

void ShotEditorBridge::showCopied() {
    if (ChromeButton* copy = m_controller->toolBar().copyButton())
        copy->showSuccess();
}

void ShotEditorBridge::showSaved() {
    if (ChromeButton* save = m_controller->toolBar().saveButton())
        save->showSuccess();
}

const QWidget* ShotEditorBridge::window() const {
    return m_controller->window();
}

bool ShotEditorBridge::hasMarkedText() const {
    const QWidget* editorWindow = m_controller->window();
    const auto* text =
        editorWindow ? dynamic_cast<const InlineTextView*>(editorWindow->focusWidget()) : nullptr;
    return text && text->hasMarkedText();
}

std::shared_ptr<DocumentSession> ShotEditorBridge::session() const {
    return m_shot.session();
}

QUuid ShotEditorBridge::id() const {
    return m_shot.id();
}

bool ShotEditorBridge::isClosing() const {
    return m_shot.isClosing();
}

std::optional<EditorTool> ShotEditorBridge::lastEditorTool() const {
    return m_shot.lastEditorTool();
}

void ShotEditorBridge::setLastEditorTool(EditorTool tool) {
    m_shot.setLastEditorTool(tool);
}

void ShotEditorBridge::copyImage(std::optional<bool> closeAfter) {
    m_shot.copyImage(closeAfter);
}

void ShotEditorBridge::saveImage(bool choosingDestination) {
    m_shot.saveImage(choosingDestination);
}

QMenu* ShotEditorBridge::saveMenu(QWidget* parent) {
    return m_shot.saveMenu(parent);
}

void ShotEditorBridge::finishEditing() {
    // Done arrives from one of the editor's own widgets, and finishing drops this editor: the
    // shot finishes once that event has returned.
    QMetaObject::invokeMethod(
        m_guardedShot.data(),
        [shot = m_guardedShot] {
            if (shot)
                shot->finishEditing();
        },
        Qt::QueuedConnection);
}

Rect ShotEditorBridge::displayedImageFrame() const {
    return m_shot.displayedImageFrame();
}

std::optional<QString> ShotEditorBridge::presetFolder() const {
    const ShotWorkspace* workspace = m_shot.workspace();
    return workspace ? workspace->store().presetFolder() : std::nullopt;
}

QScreen* ShotEditorBridge::displayScreen() const {
    return m_shot.panel() ? m_shot.panel()->screen() : nullptr;
}

void ShotEditorBridge::activateInWorkspace() {
    ShotWorkspace* workspace = m_shot.workspace();
    if (workspace && workspace->activeID() != m_shot.id())
        workspace->activate(m_shot.id());
}

void ShotEditorBridge::cycleShot(bool backwards) {
    if (ShotWorkspace* workspace = m_shot.workspace())
        workspace->cycleShot(backwards);
}

} // namespace vistrel
