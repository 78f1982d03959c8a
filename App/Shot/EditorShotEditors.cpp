#include "App/Shot/EditorShotEditors.h"

#include "App/Shot/ShotEditorBridge.h"

#include <QApplication>

namespace vistrel {

EditorShotEditors::EditorShotEditors(std::shared_ptr<Pasteboard> objectPasteboard,
                                     std::shared_ptr<UserDefaults> defaults)
    : m_objectPasteboard(std::move(objectPasteboard))
    , m_defaults(std::move(defaults)) {
}

std::unique_ptr<ShotEditor> EditorShotEditors::makeEditor(ShotController& shot) {
    EditorController::Services services;
    services.canvas.objectPasteboard = m_objectPasteboard.get();
    services.canvas.beep = [] { QApplication::beep(); };
    services.defaults = m_defaults.get();
    return std::make_unique<ShotEditorBridge>(shot, std::move(services));
}

} // namespace vistrel
