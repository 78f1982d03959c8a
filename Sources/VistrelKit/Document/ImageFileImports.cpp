#include "VistrelKit/Document/ImageFileImports.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QUuid>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel {

namespace {

using ImportTask = TaskHandle<ImageFileImportResult>;
using LoadResult = Result<ImageAsset::Pointer, ImageFailure>;

// The system's own text for a URL that names no local file.
const QString& unsupportedSchemeMessage() {
    static const QString message = QStringLiteral(
        "The file couldn\u2019t be opened because the specified URL type isn\u2019t supported.");
    return message;
}

void cancelAll(const std::vector<ImportTask>& tasks) {
    for (const ImportTask& task : tasks)
        task.cancel();
}

Task<LoadResult> readImage(QString path) {
    checkCancellation();
    co_return ImageAsset::fromFile(path);
}

// Decodes on the thread pool, so the main thread never waits for a file; cancelling the import
// cancels the decoding.
Task<LoadResult> loadImage(QUrl url) {
    checkCancellation();
    const auto decoding = spawnDetached(ThreadPool::shared(), readImage(url.toLocalFile()));
    const CancellationHandler forward([decoding] { decoding.cancel(); });
    LoadResult loaded = co_await decoding.valueOnceEnded();
    // A caller cancelled meanwhile drops the asset, and a cancellation outranks another error.
    checkCancellation();
    co_return loaded;
}

Task<ImageFileImportResult> decode(QUrl url, ImageFileImports::Loader loader) {
    if (!url.isLocalFile())
        co_return ImageFileImportResult::failed(unsupportedSchemeMessage());
    try {
        checkCancellation();
        LoadResult loaded = co_await loader(url);
        checkCancellation();
        if (!loaded)
            co_return ImageFileImportResult::failed(errorDescription(loaded.error()));
        co_return ImageFileImportResult::imported(*std::move(loaded));
    } catch (const CancellationError&) {
        // A cancelled read is no failure: the import ends as cancelled.
    }
    co_return ImageFileImportResult::cancelled();
}

} // namespace

ImageFileImportResult::ImageFileImportResult(Kind kind, ImageAsset::Pointer asset, QString message)
    : m_kind(kind)
    , m_asset(std::move(asset))
    , m_message(std::move(message)) {
}

ImageFileImportResult ImageFileImportResult::imported(ImageAsset::Pointer asset) {
    return {Kind::imported, std::move(asset), {}};
}

ImageFileImportResult ImageFileImportResult::failed(QString message) {
    return {Kind::failed, nullptr, std::move(message)};
}

ImageFileImportResult ImageFileImportResult::cancelled() {
    return {Kind::cancelled, nullptr, {}};
}

struct ImageFileImports::State {
    struct Import {
        QUuid id;
        QUuid epoch;
        QUrl url;
        Completion completion;
        std::optional<ImportTask> predecessor;
    };

    Loader loader;
    // Every import whose body has not ended: the running one and those waiting.
    std::map<QUuid, ImportTask> pending;
    // The most recently queued import, which the next one waits for.
    std::optional<std::pair<QUuid, ImportTask>> tail;
    // Replaced to supersede every import pending at that moment.
    QUuid epoch = QUuid::createUuid();
    bool accepting = true;

    std::vector<ImportTask> pendingTasks() const {
        std::vector<ImportTask> tasks;
        for (const auto& [id, task] : pending)
            tasks.push_back(task);
        return tasks;
    }

    void finished(const QUuid& id) {
        pending.erase(id);
        if (tail && tail->first == id)
            tail.reset();
    }

    static bool isCurrent(const std::weak_ptr<State>& queue, const QUuid& epoch) {
        const auto state = queue.lock();
        return !isCancelled() && state && state->accepting && state->epoch == epoch;
    }

    static Task<ImageFileImportResult> run(std::weak_ptr<State> queue, Import import) {
        if (import.predecessor)
            (void)co_await import.predecessor->valueOnceEnded();
        // Its value is not needed: let its asset go.
        import.predecessor.reset();

        ImageFileImportResult result = ImageFileImportResult::cancelled();
        if (isCurrent(queue, import.epoch)) {
            // A copy, since the queue may go while the file is read.
            Loader loader = queue.lock()->loader;
            result = co_await decode(import.url, std::move(loader));
            if (!isCurrent(queue, import.epoch))
                result = ImageFileImportResult::cancelled();
        }
        try {
            co_await import.completion(result);
        } catch (const CancellationError&) {
            // The completion may itself cancel this import, and must still count as returned.
        }

        ImageFileImportResult value =
            isCurrent(queue, import.epoch) ? std::move(result) : ImageFileImportResult::cancelled();
        if (const auto state = queue.lock())
            state->finished(import.id);
        co_return value;
    }
};

ImageFileImports::ImageFileImports(Loader loader)
    : m_state(std::make_shared<State>()) {
    m_state->loader = loader ? std::move(loader) : Loader(loadImage);
}

ImageFileImports::~ImageFileImports() {
    cancelAll(m_state->pendingTasks());
}

TaskHandle<ImageFileImportResult> ImageFileImports::load(const QUrl& url, Completion completion) {
    assertOnMainThread();
    State::Import import{.id = QUuid::createUuid(),
                         .epoch = m_state->epoch,
                         .url = url,
                         .completion = std::move(completion),
                         .predecessor = std::nullopt};
    if (m_state->tail)
        import.predecessor = m_state->tail->second;
    const QUuid id = import.id;
    const ImportTask task =
        spawnDetached(MainExecutor::shared(), State::run(m_state, std::move(import)));
    m_state->pending.emplace(id, task);
    m_state->tail.emplace(id, task);
    return task;
}

void ImageFileImports::cancelPending() {
    assertOnMainThread();
    m_state->epoch = QUuid::createUuid();
    cancelAll(m_state->pendingTasks());
}

void ImageFileImports::resume() {
    assertOnMainThread();
    m_state->epoch = QUuid::createUuid();
    m_state->accepting = true;
}

Task<void> ImageFileImports::prepareToTerminate() {
    assertOnMainThread();
    m_state->accepting = false;
    m_state->epoch = QUuid::createUuid();
    const std::vector<ImportTask> tasks = m_state->pendingTasks();
    cancelAll(tasks);
    for (const ImportTask& task : tasks)
        (void)co_await task.valueOnceEnded();
}

int ImageFileImports::pendingCount() const {
    return int(m_state->pending.size());
}

} // namespace vistrel
