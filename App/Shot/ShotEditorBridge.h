#pragma once

#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorOwner.h"
#include "App/Shot/ShotServices.h"

#include <QPointer>

namespace vistrel {

class ShotController;

// A shot window as the host of its editor window: the editor edits the shot's session and
// asks the shot to copy, save and finish; the shot shows, settles and closes the editor. Owned
// by the shot, which outlives it.
class ShotEditorBridge final : public ShotEditor, public EditorOwner {
public:
    ShotEditorBridge(ShotController& shot, EditorController::Services services);
    ~ShotEditorBridge() override;

    EditorController& controller() const { return *m_controller; }

    // ShotEditor
    void show(bool crop) override;
    bool flushDraft() override;
    void closeForShot() override;
    bool isVisible() const override;
    void showCopied() override;
    void showSaved() override;
    const QWidget* window() const override;
    bool hasMarkedText() const override;

    // EditorOwner
    std::shared_ptr<DocumentSession> session() const override;
    QUuid id() const override;
    bool isClosing() const override;
    bool isEmbeddedEditor() const override { return false; }
    std::optional<EditorTool> lastEditorTool() const override;
    void setLastEditorTool(EditorTool tool) override;
    void copyImage(std::optional<bool> closeAfter) override;
    void saveImage(bool choosingDestination) override;
    QMenu* saveMenu(QWidget* parent) override;
    bool shouldFinishEditing() override { return true; }
    void finishEditing() override;
    void cancelEmbeddedEditing() override {}
    Rect displayedImageFrame() const override;
    QScreen* displayScreen() const override;
    void activateInWorkspace() override;
    void cycleShot(bool backwards) override;
    std::optional<QString> presetFolder() const override;

private:
    ShotController& m_shot;
    QPointer<ShotController> m_guardedShot;
    std::unique_ptr<EditorController> m_controller;
};

} // namespace vistrel
