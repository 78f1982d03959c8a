#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/ImageOutput/OutputResults.h"
#include "VistrelKit/Library/StorageStatusSource.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace vistrel {

class ClipSession;
class ClipStore;
class DocumentReference;
class DocumentSession;
class DocumentStore;

// What the library window needs of the rest of the application: the shot library and, while a
// clip workspace is attached, the clip library, their pending writes, the storage state, the
// open shot and clip windows and the screen of the active shot. Main thread only.
//
// The window commands answer "nothing open" and refuse by default, so that a workspace without
// windows needs only the stores.
class RecentWorkspace : public StorageStatusSource {
    Q_OBJECT

public:
    // What a library command asks of an open shot's window.
    enum class ShotCommand { extractText, exportImage };
    using CopyCompletion = std::function<void(const ClipboardCopyResult&)>;
    // Success is a null error; a refusal is a CancellationError.
    using Completion = std::function<void(std::exception_ptr error)>;

    ~RecentWorkspace() override = default;

    virtual std::shared_ptr<DocumentStore> documentStore() const = 0;
    // Returns once every open shot's pending checkpoint is written; never throws.
    virtual Task<void> waitForCheckpoints() = 0;
    // None while no clip workspace is attached.
    virtual std::shared_ptr<ClipStore> clipStore() const = 0;
    // Throws the clip side's error when a clip's last write failed.
    virtual Task<void> waitForClipCheckpoints() = 0;

    // Queues the move of the library's trash to the desktop's trash.
    virtual void moveTrashToSystemTrash() {}

    // Where the window opens: the active shot's screen, none without one.
    virtual QScreen* activeShotScreen() const = 0;

    // Holds a stored shot against retention and trash moves until the hold finishes.
    virtual std::shared_ptr<DocumentReference> hold(const QUuid& id) = 0;

    // Open windows. A shot or clip counts as open from its window's making until it is gone.
    virtual bool isShotOpen(const QUuid& id) const {
        (void)id;
        return false;
    }
    virtual bool isClipOpen(const QUuid& id) const {
        (void)id;
        return false;
    }
    // The session of an open shot or clip window; none when it has none or it is closing.
    virtual DocumentSession* openShotSession(const QUuid& id) const {
        (void)id;
        return nullptr;
    }
    virtual ClipSession* openClipSession(const QUuid& id) const {
        (void)id;
        return nullptr;
    }
    // Closes the window and returns once its close ended, done or refused.
    virtual Task<void> closeShot(QUuid id) {
        (void)id;
        co_return;
    }
    virtual Task<void> closeClip(QUuid id) {
        (void)id;
        co_return;
    }
    // Waits like waitForCheckpoints(), then throws the shot's write error when its last
    // checkpoint failed.
    virtual Task<void> waitForShotCheckpoint(QUuid id) {
        (void)id;
        co_await waitForCheckpoints();
    }

    // Copies a shot's rendered image; none when an open shot has no composed image yet.
    virtual std::optional<TaskHandle<ClipboardCopyResult>> copyShot(const QUuid& id,
                                                                    CopyCompletion completion) {
        (void)id;
        (void)completion;
        return std::nullopt;
    }
    // A failed output, for the quit to report.
    virtual void reportOutputFailure(const QString& message) { (void)message; }
    // Shows the stored shot or clip in its window, activating one that is open.
    virtual void reopenShot(const QUuid& id, Completion completion) {
        (void)id;
        completion(std::make_exception_ptr(CancellationError()));
    }
    virtual void reopenClip(const QUuid& id, Completion completion) {
        (void)id;
        completion(std::make_exception_ptr(CancellationError()));
    }
    // False when the shot is not open or closing.
    virtual bool runShotCommand(const QUuid& id, ShotCommand command) {
        (void)id;
        (void)command;
        return false;
    }
    // Saves an open clip in its window's format; false when the clip is not open.
    virtual bool saveOpenClip(const QUuid& id) {
        (void)id;
        return false;
    }
    // Writes a clip's trimmed range as an MP4 through the clip side's one-at-a-time admission.
    virtual Task<Result<void, ClipMediaError>> exportClipMovie(ClipSnapshot snapshot,
                                                               QString path) = 0;

signals:
    // Stored shots or clips changed.
    void libraryDidChange();
};

} // namespace vistrel
