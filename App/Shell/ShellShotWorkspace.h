#pragma once

#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Values/DescribedError.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vistrel {

class ClipStore;

// A failure of the workspace's store or output, with the text shown to the user.
class WorkspaceError : public DescribedError {
public:
    using DescribedError::DescribedError;
};

// What the shell needs of the shot workspace: the owner of the open shots, their store, holds
// and clipboard. Main thread only; points and frames are in Qt's global screen coordinates.
class ShellShotWorkspace {
public:
    enum class Origin { capture, openedImage };

    struct Presentation {
        bool show = true;
        // The screen point the window is centred on; the default placement without one.
        std::optional<QPointF> center;
        Origin origin = Origin::capture;
        std::optional<QRectF> captureFrame;
        std::optional<QRectF> displayCaptureFrame;
        bool activate = true;
    };

    struct OpenShot {
        QUuid id;
        QString title;
        QDateTime createdAt;
        std::uint64_t revision = 0;
    };

    enum class CopyResult { copied, superseded, failed };
    struct CopyOutcome {
        CopyResult result = CopyResult::failed;
        QString message;
    };

    using SnapshotProducer = std::function<Task<RenderSnapshot>()>;

    virtual ~ShellShotWorkspace() = default;

    // The store's root folder ("…/Vistrel/Documents" in production).
    virtual QString storeRoot() const = 0;
    // The one clip library beside it ("…/Vistrel/Clips"), which recordings are adopted into and
    // whose leases retention respects; none when it could not be opened.
    virtual std::shared_ptr<ClipStore> clipStore() const { return nullptr; }

    // Opens a shot for a new session (holds, checkpoints and shows it as asked); the handle
    // tells whether its first write to the store succeeded.
    virtual TaskHandle<bool> present(std::unique_ptr<DocumentSession> session,
                                     const Presentation& presentation) = 0;
    // A finished composition: stored first, then shown and made active. Throws WorkspaceError
    // when the store fails or the snapshot is no composition.
    virtual Task<void> presentCompletedComposition(RenderSnapshot snapshot) = 0;
    // Stores the new session's document first, then opens its shot centred on `center`,
    // shown and active. Throws WorkspaceError when the store fails.
    virtual Task<void> presentDurable(std::unique_ptr<DocumentSession> session, QPointF center) = 0;
    // Open shots, oldest first (equal dates by the id's text); closing shots are left out.
    virtual std::vector<OpenShot> orderedShots() const = 0;
    virtual bool isOpen(const QUuid& id) const = 0;
    virtual std::optional<QUuid> activeID() const = 0;
    // Marks the active shot inactive and leaves none active.
    virtual void clearActive() = 0;
    virtual void activate(const QUuid& id) = 0;
    virtual void rememberPriorApp() = 0;
    virtual void returnToPriorApp() = 0;
    // Copies the active shot's image without closing it.
    virtual void copyActiveImage() = 0;
    virtual void enqueueAutomaticStorage() = 0;
    // Removes what drags of an earlier run left behind; a failure is ignored.
    virtual void purgeDragFiles() = 0;

    // Clipboard captures: store a document without a window, hold it, copy it once stored.
    virtual std::shared_ptr<DocumentReference> hold(const QUuid& documentID) = 0;
    // Throws WorkspaceError when the store fails.
    virtual Task<void> store(RenderSnapshot snapshot) = 0;
    virtual TaskHandle<CopyOutcome> copy(SnapshotProducer snapshot,
                                         std::shared_ptr<DocumentReference> protection) = 0;

    // Quitting.
    virtual bool prepareShotsToTerminate() = 0;
    virtual void retireReopens() = 0;
    virtual void resumeReopens() = 0;
    virtual Task<void> waitForPendingReopens() = 0;
    // Writes every open shot until stable; false when a shot refused. Throws a store failure.
    virtual Task<bool> checkpointAllOpenShots() = 0;
    // Clipboard copies and PNG exports not yet finished.
    virtual int pendingOutputCount() const = 0;
    // Promised files: a quit closes their writes and waits for the running ones; a cancelled
    // quit opens them again.
    virtual Task<void> prepareFileDragsToTerminate() { co_return; }
    virtual void resumeFileDrags() {}

    // Commands over several open shots. A workspace without editors refuses.
    enum class SettleRefusal { composingText, draftNotFlushed };
    // Settles the open shot's editor (its draft flushed) and takes its session's snapshot; an
    // editor in the middle of an input-method composition refuses with composingText.
    virtual Result<RenderSnapshot, SettleRefusal> settledSnapshot(const QUuid& id) {
        (void)id;
        return failure(SettleRefusal::draftNotFlushed);
    }

    // Commands on the shot the key window shows: its panel or editor (for extractText also its
    // text window), when that shot is open, not closing and the active one.
    enum class ShotCommand {
        copy,
        copyAndClose,
        exportImage,
        save,
        saveAs,
        close,
        extractText,
        saveProject
    };
    virtual bool hasCommandShot(QWidget* keyWindow, ShotCommand command) const {
        (void)keyWindow;
        (void)command;
        return false;
    }
    // False when there is no such shot.
    virtual bool runShotCommand(QWidget* keyWindow, ShotCommand command) {
        (void)keyWindow;
        (void)command;
        return false;
    }
    // Moves to the next or previous open shot or clip window, in creation order.
    virtual void cycleShot(bool backwards) { (void)backwards; }
    virtual bool referencesAreHidden() const { return false; }
    virtual void hideReferences() {}
    virtual void restoreReferences() {}
    // Clears click-through and frame lock on every pinned shot and shows hidden references.
    virtual void recoverPinInteraction() {}

    // Automation: what a script may read, copy or export of one shot or stored document.
    // Whether the open shot of `id` may take a command now: not closing, no sheet over its
    // windows, no input-method composition in its editor. True when no shot shows `id`.
    virtual bool canAcceptAutomation(const QUuid& id) const = 0;
    virtual bool isClosing(const QUuid& id) const = 0;
    // The open shot's current image, its editor's draft included; none when it has none.
    virtual std::optional<RenderSnapshot> composedSnapshot(const QUuid& id) = 0;
    // The open shot's document as it is now; none when no shot shows `id`.
    virtual std::optional<ShotDocument> openDocument(const QUuid& id) const = 0;
    // What the store holds of `id`; throws WorkspaceError when it cannot be read.
    virtual Task<RenderSnapshot> storedSnapshot(QUuid id) = 0;
    virtual Task<ShotDocument> storedDocument(QUuid id) = 0;
    // Ends once no checkpoint of any shot is pending.
    virtual Task<void> waitForCheckpoints() = 0;
    // Copies a document's composed image, from its open shot or else from the store, under a
    // hold; none when its open shot has no image.
    virtual std::optional<TaskHandle<CopyOutcome>> copyDocument(const QUuid& id) = 0;
    // Opens the export window of the open shot of `id`.
    virtual void exportImage(const QUuid& id) = 0;

    // Reported by the workspace; set by the delegate.
    std::function<void(QString message)> onError;
    std::function<void(QString message)> onOutputFailure;
    std::function<void(QUrl file, QPointF point, QWidget* window)> onImageFileDrop;
    std::function<void(std::vector<RenderSnapshot> snapshots)> onCombineSnapshots;
};

} // namespace vistrel
