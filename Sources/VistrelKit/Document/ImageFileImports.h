#pragma once

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vistrel {

// The outcome of importing one image file.
class ImageFileImportResult {
public:
    enum class Kind {
        imported,  // the file was read; the asset is ready for a new shot
        failed,    // the file cannot be read as an image; message() tells the user why
        cancelled, // cancelled, superseded or refused: nothing was read or the result was dropped
    };

    static ImageFileImportResult imported(ImageAsset::Pointer asset);
    static ImageFileImportResult failed(QString message);
    static ImageFileImportResult cancelled();

    Kind kind() const { return m_kind; }
    // The read image of an imported file; null otherwise.
    const ImageAsset::Pointer& asset() const { return m_asset; }
    // The text for the user of a failed import; empty otherwise.
    const QString& message() const { return m_message; }

private:
    ImageFileImportResult(Kind kind, ImageAsset::Pointer asset, QString message);

    Kind m_kind;
    ImageAsset::Pointer m_asset;
    QString m_message;
};

// Turns the image files the user opens into image assets, one file at a time and in the order
// asked; each outcome goes to its completion on the main thread. Every operation runs on the
// main thread. Imports never overlap: a file is read only after the previous import's
// completion has returned.
class ImageFileImports {
public:
    // Reads one file, away from the main thread; may be called on any thread.
    using Loader = std::function<Task<Result<ImageAsset::Pointer, ImageFailure>>(QUrl)>;
    using Completion = std::function<Task<void>(ImageFileImportResult)>;

    // Without a loader, files are decoded with ImageAsset::fromFile on the thread pool.
    explicit ImageFileImports(Loader loader = {});
    ImageFileImports(const ImageFileImports&) = delete;
    ImageFileImports& operator=(const ImageFileImports&) = delete;
    // Cancels every pending import; their completions still run, with `cancelled`.
    ~ImageFileImports();

    // Queues the import of a file. The completion runs exactly once, whatever happens, also
    // after this queue has gone. The import's task never fails; its value is the final outcome,
    // `cancelled` when a new generation began meanwhile, even during the completion.
    TaskHandle<ImageFileImportResult> load(const QUrl& url, Completion completion);

    // Cancels every queued and running import; imports queued afterwards run normally.
    void cancelPending();
    // Accepts imports again, after prepareToTerminate().
    void resume();
    // Stops accepting, cancels every import and ends when those pending now have ended.
    // Imports queued meanwhile end as `cancelled` without being read.
    Task<void> prepareToTerminate();

    // The running import and those waiting.
    int pendingCount() const;

private:
    struct State;

    // Imports refer to the state weakly, so that a queue that has gone does not stay alive.
    std::shared_ptr<State> m_state;
};

} // namespace vistrel
