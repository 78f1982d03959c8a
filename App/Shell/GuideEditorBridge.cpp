#include "App/Shell/GuideEditorBridge.h"

#include <QWidget>

namespace vistrel {

GuideEditorBridge::GuideEditorBridge(std::unique_ptr<GuideController> controller)
    : m_controller(std::move(controller)) {
    m_controller->onClose = [this] {
        if (onClose)
            onClose();
    };
}

QUuid GuideEditorBridge::id() const {
    return m_controller->session().document().id;
}

QWidget* GuideEditorBridge::window() const {
    return m_controller->window();
}

void GuideEditorBridge::bringForward() {
    m_controller->makeWindow();
    QWidget* shown = m_controller->window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void GuideEditorBridge::refresh() {
    m_controller->refresh();
}

void GuideEditorBridge::saveDraft() {
    m_controller->saveDraft();
}

void GuideEditorBridge::chooseExport() {
    m_controller->chooseExport(std::nullopt);
}

bool GuideEditorBridge::prepareToTerminate() {
    return m_controller->prepareToTerminate();
}

} // namespace vistrel
