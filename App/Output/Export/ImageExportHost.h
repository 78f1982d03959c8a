#pragma once

#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/ImageOutput/PNGFileExports.h"

#include <QString>

#include <memory>
#include <optional>

namespace vistrel {

// What the export window needs of the shot it exports and of the shot's workspace. Either may
// go away while the window is open: a shot that is gone answers nothing (or false), a workspace
// that is gone gives no writer, folders, holds or failure report. Main thread only.
class ImageExportHost {
public:
    virtual ~ImageExportHost() = default;

    // The shot exists and is not closing.
    virtual bool hasShot() const = 0;
    virtual bool hasWorkspace() const = 0;

    // The shot's session after an open editor's pending draft was flushed into it.
    virtual std::optional<RenderSnapshot> composedSnapshot() = 0;
    // Commits edits to the shot as one undo step.
    virtual bool commit(const EditState& edits, const DocumentAssets& adding) = 0;

    virtual RenderedPNGSourcePointer cache() const = 0;
    virtual PNGFileExports* fileExports() = 0;
    virtual OutputFolderPreferences* outputFolders() = 0;
    // A hold that keeps the stored shot from retention and trash during a write.
    virtual std::shared_ptr<DocumentReference> hold() = 0;
    virtual void reportOutputFailure(const QString& message) = 0;
    // "saveAndClose".
    virtual bool savesAndCloses() const = 0;
    // The folder of saved output styles.
    virtual std::optional<QString> presetRoot() const = 0;

    // The tick, announcement and sound of a saved image.
    virtual void showExportSuccess() = 0;
    virtual void closeShot() = 0;
};

} // namespace vistrel
