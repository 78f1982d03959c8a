#pragma once

// What the shot windows need of the subsystems around them, each behind a small interface so
// that the workspace runs on fakes in tests and on the real services in the application.

#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/ImageOutput/RenderedPNGSource.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Library/ImportedProject.h"
#include "VistrelKit/Library/StorageReport.h"
#include "VistrelKit/Runtime/Task.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>

class QWidget;

namespace vistrel {

class ShotController;

// The image library the shots are checkpointed into. Failures are thrown as OutputError with
// the text to show.
class ShotStore {
public:
    virtual ~ShotStore() = default;
    virtual Task<void> checkpoint(RenderSnapshot snapshot) = 0;
    virtual Task<RenderSnapshot> loadSnapshot(QUuid id) = 0;
    // A retention pass; open shots are protected. No day count means no age limit.
    virtual Task<StorageReport> maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                                         qint64 limitBytes) = 0;
    // Moves the library's trash to the desktop's trash.
    virtual Task<StorageReport> moveTrashToFinder(QSet<QUuid> protectedIDs) = 0;
    virtual DocumentReferenceStore referenceStore() = 0;
    // Project packages: an imported shot stored whole as a new document, and a stored document.
    virtual Task<void> acceptProject(ImportedProject project) = 0;
    virtual Task<ShotDocument> metadata(QUuid id) = 0;
    // The documents the library still holds, in its trash too.
    virtual Task<QSet<QUuid>> storedIDs() = 0;
    // The recognised and edited text kept with a shot: none when it has none; a refused or
    // unreadable file is a failure.
    virtual Task<DocumentStore::StoreResult<std::optional<StoredText>>> storedText(QUuid id) = 0;
    // Checkpoints the snapshot and writes the text under the expected revision.
    virtual Task<DocumentStore::StoreResult<StoredText>> saveText(DocumentStore::TextSave save) = 0;
    // The folder of the saved annotation styles and output presets; none offers neither.
    virtual std::optional<QString> presetFolder() const { return std::nullopt; }
};

// The renderer: previews for the window and a render cache per shot for output.
class ShotRendering {
public:
    virtual ~ShotRendering() = default;
    // The full output reduced so that its larger side is at most `maxDimension`; runs on a pool
    // thread and throws on failure.
    virtual QImage preview(const RenderSnapshot& snapshot, int maxDimension) = 0;
    // The full-size rendered output (drag-out).
    virtual QImage render(const RenderSnapshot& snapshot) = 0;
    virtual RenderedPNGSourcePointer makeCache() = 0;
};

// The editor window of a shot (null until an editor is wired in).
class ShotEditor {
public:
    virtual ~ShotEditor() = default;
    virtual void show(bool crop) = 0;
    // Settles pending input; false when it cannot be settled.
    virtual bool flushDraft() = 0;
    virtual void closeForShot() = 0;
    virtual bool isVisible() const = 0;
    // The success tick on the editor's own copy or save button.
    virtual void showCopied() = 0;
    virtual void showSaved() = 0;
    // The editor's own window, so that window commands find their shot.
    virtual const QWidget* window() const = 0;
    // An input method composes in the editor's focused text.
    virtual bool hasMarkedText() const { return false; }
};

class ShotEditors {
public:
    virtual ~ShotEditors() = default;
    // Nothing when no editor is available.
    virtual std::unique_ptr<ShotEditor> makeEditor(ShotController& shot) = 0;
};

// The text window of a shot, made by the shot's text command and kept until the shot closes.
class ShotText {
public:
    virtual ~ShotText() = default;
    // Shows and brings the window forward; the first time it restores or recognises the text.
    virtual void show(const RenderSnapshot& snapshot) = 0;
    // The shot's image changed, or may have.
    virtual void updateImage(const RenderSnapshot& snapshot) = 0;
    // A save of the text runs: neither the window nor its shot may close.
    virtual bool isStorageBusy() const = 0;
    // An input method composes in the text.
    virtual bool hasMarkedText() const = 0;
    // Cancels what runs; false when the window may not go now.
    virtual bool prepareToTerminate() = 0;
    virtual void closeForShot() = 0;
    virtual const QWidget* textWindow() const = 0;
};

class ShotTexts {
public:
    virtual ~ShotTexts() = default;
    virtual std::unique_ptr<ShotText> makeText(ShotController& shot,
                                               const RenderSnapshot& snapshot) = 0;
};

// Offers no editor.
class NoShotEditors final : public ShotEditors {
public:
    std::unique_ptr<ShotEditor> makeEditor(ShotController&) override { return nullptr; }
};

} // namespace vistrel
