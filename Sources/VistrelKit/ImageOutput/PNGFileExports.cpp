#include "VistrelKit/ImageOutput/PNGFileExports.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel {

PNGFileExports::Writer PNGFileExports::defaultWriter() {
    return [](QByteArray data, QUrl destination) -> Task<void> {
        co_await resumeOn(ThreadPool::shared());
        const auto written = FileIO::writeAtomically(destination.toLocalFile(), data);
        if (!written) {
            throw OutputError(written.error().message());
        }
    };
}

PNGFileExports::PNGFileExports(Writer writer)
    : m_writer(std::move(writer)) {
}

PNGFileExports::~PNGFileExports() = default;

QString PNGFileExports::chainKey(const QUrl& destination) {
    if (!destination.isLocalFile()) {
        return destination.adjusted(QUrl::NormalizePathSegments).toString();
    }
    const QString path = QDir::cleanPath(destination.toLocalFile());
    const QFileInfo file(path);
    if (file.exists()) {
        return file.canonicalFilePath();
    }
    // A file still to be made: its folder may be reached through a link.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? path : folder + u'/' + file.fileName();
}

TaskHandle<PNGFileExportResult>
PNGFileExports::save(RenderSnapshot snapshot, RenderedPNGSourcePointer cache, QUrl destination,
                     std::shared_ptr<DocumentReference> protection, Completion completion) {
    Data data = [snapshot = std::move(snapshot), cache = std::move(cache)]() -> Task<QByteArray> {
        co_return co_await cache->png(snapshot);
    };
    return enqueue(std::move(destination), std::move(protection), std::move(data),
                   std::move(completion));
}

TaskHandle<PNGFileExportResult>
PNGFileExports::save(ImageExportRecipe recipe, RenderedPNGSourcePointer cache, QUrl destination,
                     std::shared_ptr<DocumentReference> protection, Completion completion) {
    Data data = [recipe = std::move(recipe), cache = std::move(cache), destination]() {
        return recipeBytes(recipe, cache, destination);
    };
    return enqueue(std::move(destination), std::move(protection), std::move(data),
                   std::move(completion));
}

Task<QByteArray> PNGFileExports::recipeBytes(ImageExportRecipe recipe,
                                             RenderedPNGSourcePointer cache, QUrl destination) {
    if (const auto fits = recipe.validateDestination(destination); !fits) {
        throw OutputError(errorDescription(fits.error()));
    }
    if (recipe.usesDefaultPNG()) {
        co_return co_await cache->png(recipe.snapshot());
    }
    co_await resumeOn(ThreadPool::shared());
    auto encoded = recipe.encoded();
    if (!encoded) {
        throw renderError(encoded.error());
    }
    co_return std::move(encoded).value();
}

TaskHandle<PNGFileExportResult>
PNGFileExports::enqueue(QUrl destination, std::shared_ptr<DocumentReference> protection, Data data,
                        Completion completion) {
    assertOnMainThread();
    Write write{QUuid::createUuid(),
                chainKey(destination),
                std::move(destination),
                std::move(protection),
                std::nullopt,
                std::move(data),
                m_writer,
                std::move(completion)};
    if (const auto tail = m_state->tails.constFind(write.key); tail != m_state->tails.constEnd()) {
        write.previous = tail->task;
    }
    const QUuid id = write.id;
    const QString key = write.key;
    auto task = spawnDetached(MainExecutor::shared(), written(m_state, std::move(write)));
    m_state->pending.emplace(id, task);
    m_state->tails.insert(key, Tail{id, task});
    return task;
}

Task<PNGFileExportResult> PNGFileExports::written(std::weak_ptr<State> weakState, Write write) {
    if (write.protection) {
        co_await write.protection->waitUntilRegistered();
    }
    if (write.previous) {
        co_await write.previous->value();
    }
    const PNGFileExportResult result = co_await produced(write);
    co_await resumeOnMainThread();
    if (write.completion) {
        write.completion(result);
    }
    if (write.protection) {
        co_await write.protection->finish();
        co_await resumeOnMainThread();
    }
    if (const auto state = weakState.lock()) {
        state->pending.erase(write.id);
        if (const auto tail = state->tails.constFind(write.key);
            tail != state->tails.constEnd() && tail->id == write.id) {
            state->tails.erase(tail);
        }
    }
    co_return result;
}

Task<PNGFileExportResult> PNGFileExports::produced(const Write& write) {
    if (!write.destination.isLocalFile()) {
        co_return PNGFileExportResult::failed(L10n::outputFolderInvalid());
    }
    try {
        const QByteArray data = co_await write.data();
        co_await write.writer(data, write.destination);
    } catch (...) {
        co_return PNGFileExportResult::failed(errorMessage(std::current_exception()));
    }
    Performance::event("FileCommitted");
    co_return PNGFileExportResult::saved();
}

Task<void> PNGFileExports::waitForPending() const {
    return awaitPending(m_state);
}

Task<void> PNGFileExports::awaitPending(std::shared_ptr<State> state) {
    while (!state->pending.empty()) {
        const TaskHandle<PNGFileExportResult> first = state->pending.begin()->second;
        co_await first.value();
        co_await resumeOnMainThread();
    }
}

} // namespace vistrel
