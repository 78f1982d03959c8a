#include "App/Library/RecentBulkExporter.h"

#include "App/Library/RecentWorkspace.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/ImageOutput/ImageExportRecipe.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"
#include "VistrelKit/Values/ClipFailure.h"

namespace vistrel {

namespace {

constexpr double exportQuality = 0.9;
constexpr InkColor exportBackground{1, 1, 1};

QString renderFailureText(const RenderFailure& failure) {
    return std::visit([](auto reason) { return errorDescription(reason); }, failure);
}

} // namespace

struct RecentBulkExporter::State {
    std::shared_ptr<DocumentStore> shots;
    std::shared_ptr<ClipStore> clips;
    std::shared_ptr<RecentWorkspace> workspace;
    Items items;
};

RecentBulkExporter::RecentBulkExporter(std::shared_ptr<DocumentStore> shots,
                                       std::shared_ptr<ClipStore> clips,
                                       std::shared_ptr<RecentWorkspace> workspace, Items items)
    : m_state(std::make_shared<const State>(
          State{std::move(shots), std::move(clips), std::move(workspace), std::move(items)})) {
}

LibraryBulkExports::Export RecentBulkExporter::exporter() const {
    return [state = m_state](LibraryBulkExportItem item, QString path) {
        return exported(state, std::move(item), std::move(path));
    };
}

Task<Result<void, QString>> RecentBulkExporter::exported(std::shared_ptr<const State> state,
                                                         LibraryBulkExportItem item, QString path) {
    if (const auto refused = state->items.leaseFailures.constFind(item.id);
        refused != state->items.leaseFailures.cend())
        co_return failure(*refused);
    if (item.kind == LibraryMediaKind::clip)
        co_return co_await exportedClip(std::move(state), item.id, std::move(path));
    co_return co_await exportedShot(std::move(state), item.id, std::move(path));
}

// A shot edited, made a composition, or trashed since it was chosen is no longer the item
// the user chose.
Task<Result<void, QString>> RecentBulkExporter::exportedShot(std::shared_ptr<const State> state,
                                                             QUuid id, QString path) {
    auto loaded = co_await state->shots->loadSnapshot(id);
    if (!loaded)
        co_return failure(errorDescription(loaded.error()));
    const RenderSnapshot snapshot = std::move(*loaded);
    const auto chosen = state->items.shots.constFind(id);
    const ShotDocument& stored = snapshot.document();
    if (chosen == state->items.shots.cend() || stored.edits != chosen->edits ||
        stored.content != chosen->content || stored.trashedAt != chosen->trashedAt)
        co_return failure(errorDescription(StoredTextFailure::imageChanged));

    co_await resumeOn(ThreadPool::shared());
    auto recipe = ImageExportRecipe::make(snapshot, ImageExportRecipe::Format::png, std::nullopt,
                                          exportQuality, exportBackground);
    if (!recipe)
        co_return failure(renderFailureText(recipe.error()));
    auto png = recipe->encoded();
    if (!png)
        co_return failure(renderFailureText(png.error()));
    checkCancellation();
    co_await resumeOn(ThreadPool::blockingIO());
    if (auto written = FileIO::writeAtomically(path, *png); !written)
        co_return failure(written.error().message());
    co_return Result<void, QString>();
}

// The trim, the movie or the trash state changed since the clip was chosen: not the same item.
Task<Result<void, QString>> RecentBulkExporter::exportedClip(std::shared_ptr<const State> state,
                                                             QUuid id, QString path) {
    const auto chosen = state->items.clips.constFind(id);
    if (!state->clips || !state->workspace || chosen == state->items.clips.cend())
        co_return failure(errorDescription(ClipFailure::unreadable));
    auto loaded = co_await state->clips->load(id);
    if (!loaded)
        co_return failure(errorDescription(loaded.error()));
    const ClipDocument& stored = loaded->document;
    if (stored.range != chosen->range || stored.sourceDigest != chosen->sourceDigest ||
        stored.trashedAt != chosen->trashedAt)
        co_return failure(errorDescription(StoredTextFailure::imageChanged));
    co_await resumeOnMainThread();
    auto written = co_await state->workspace->exportClipMovie(std::move(*loaded), path);
    if (!written)
        co_return failure(errorDescription(written.error()));
    co_return Result<void, QString>();
}

} // namespace vistrel
