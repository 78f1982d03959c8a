#pragma once

#include "App/Editor/Window/EditorOwner.h"

#include "VistrelKit/Document/RenderSnapshot.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace vistrel {

class EditorController;
class ShotWorkspace;

// One guide step as the host of the shot editor: the editor edits a private session over a
// copy of the step's image (a new document id, never stored in the library), and the edited
// image goes back to the guide only when the user applies it. Owned by the guide window.
class GuideStepEditorOwner final : public EditorOwner {
public:
    GuideStepEditorOwner(const RenderSnapshot& image, QPointer<ShotWorkspace> workspace);
    ~GuideStepEditorOwner() override;

    void setEditor(EditorController* editor) { m_editor = editor; }

    // Hands the edited image to the guide; the text of the error when it refuses it.
    std::function<std::optional<QString>(const RenderSnapshot& edited)> onApply;
    // The editor is gone.
    std::function<void()> onClose;

    std::shared_ptr<DocumentSession> session() const override { return m_session; }
    QUuid id() const override;
    bool isClosing() const override { return m_closing; }
    bool isEmbeddedEditor() const override { return true; }
    std::optional<EditorTool> lastEditorTool() const override { return m_lastEditorTool; }
    void setLastEditorTool(EditorTool tool) override { m_lastEditorTool = tool; }
    void copyImage(std::optional<bool> closeAfter) override;
    void saveImage(bool choosingDestination) override;
    QMenu* saveMenu(QWidget* parent) override;
    bool shouldFinishEditing() override;
    void finishEditing() override;
    void cancelEmbeddedEditing() override { finishEditing(); }
    Rect displayedImageFrame() const override;
    QScreen* displayScreen() const override;
    void activateInWorkspace() override {}
    void cycleShot(bool) override {}

    // How an error is shown on the editor's window; a window-modal message by default.
    std::function<void(QWidget* window, const QString& message)> showError;

private:
    const std::shared_ptr<DocumentSession> m_session;
    QPointer<ShotWorkspace> m_workspace;
    EditorController* m_editor = nullptr;
    bool m_closing = false;
    std::optional<EditorTool> m_lastEditorTool;
};

} // namespace vistrel
