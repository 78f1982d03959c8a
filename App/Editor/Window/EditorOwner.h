#pragma once

#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Editing/EditorTool.h"
#include "VistrelKit/Foundation/Rect.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class QMenu;
class QScreen;
class QWidget;

namespace vistrel {

// What hosts an editor window: a shot window, or one step of a guide. The editor edits the
// host's session and asks the host to copy, save, finish or cancel; the host outlives its
// editor. Main thread only.
class EditorOwner {
public:
    virtual ~EditorOwner() = default;

    virtual std::shared_ptr<DocumentSession> session() const = 0;
    virtual QUuid id() const = 0;
    // While true the editor ignores every entry point and all window input.
    virtual bool isClosing() const = 0;
    // A guide step: Cancel and apply instead of copy and save.
    virtual bool isEmbeddedEditor() const = 0;
    virtual std::optional<EditorTool> lastEditorTool() const = 0;
    virtual void setLastEditorTool(EditorTool tool) = 0;

    virtual void copyImage(std::optional<bool> closeAfter) = 0;
    virtual void saveImage(bool choosingDestination) = 0;
    // The menu of the save-options button; the caller owns it.
    virtual QMenu* saveMenu(QWidget* parent) = 0;
    // Asked by Done once pending input is settled; false keeps the editor open.
    virtual bool shouldFinishEditing() = 0;
    // After the editor window was torn down by Done.
    virtual void finishEditing() = 0;
    // After a guide-step editor was cancelled.
    virtual void cancelEmbeddedEditing() = 0;

    // Where the image is shown now (screen points, y up) and on which screen.
    virtual Rect displayedImageFrame() const = 0;
    virtual QScreen* displayScreen() const = 0;

    // The workspace's part: make this host's document the active one (when another is), and
    // move to the next or previous open shot window.
    virtual void activateInWorkspace() = 0;
    virtual void cycleShot(bool backwards) = 0;

    // The folder of the saved annotation styles and output presets, "Styles" beside the
    // library's root; none where the host has no library, and the inspectors then offer none.
    virtual std::optional<QString> presetFolder() const { return std::nullopt; }
};

} // namespace vistrel
