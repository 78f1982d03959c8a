#include "App/Output/ImageClipboard.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"

namespace vistrel {

namespace {

Task<QByteArray> cachedPNG(RenderSnapshot snapshot, RenderedPNGSourcePointer cache) {
    co_return co_await cache->png(std::move(snapshot));
}

} // namespace

ImageClipboard::ImageClipboard(std::shared_ptr<Pasteboard> pasteboard, Producer producer) {
    m_state->pasteboard = std::move(pasteboard);
    m_state->producer = producer ? std::move(producer) : Producer(cachedPNG);
}

ImageClipboard::~ImageClipboard() {
    // Copies still running see the object gone and end as superseded.
    if (m_state->latest) {
        m_state->latest->cancel();
    }
}

TaskHandle<ClipboardCopyResult> ImageClipboard::copy(RenderSnapshot snapshot,
                                                     RenderedPNGSourcePointer cache,
                                                     std::shared_ptr<DocumentReference> protection,
                                                     Completion completion) {
    SnapshotSource source = [snapshot = std::move(snapshot)]() -> Task<RenderSnapshot> {
        co_return snapshot;
    };
    return copy(std::move(cache), std::move(protection), std::move(completion), std::move(source));
}

TaskHandle<ClipboardCopyResult> ImageClipboard::copy(RenderedPNGSourcePointer cache,
                                                     std::shared_ptr<DocumentReference> protection,
                                                     Completion completion,
                                                     SnapshotSource snapshot) {
    assertOnMainThread();
    Performance::event("ClipboardEnqueue");
    if (m_state->latest) {
        m_state->latest->cancel();
    }
    m_state->generation = QUuid::createUuid();
    Copy request{m_state->generation,   m_state->pasteboard->changeCount(),
                 std::move(cache),      std::move(snapshot),
                 std::move(protection), std::move(completion)};
    const QUuid token = request.token;
    auto task = spawnDetached(MainExecutor::shared(), copied(m_state, std::move(request)));
    m_state->pending.emplace(token, task);
    m_state->latest = task;
    return task;
}

Task<ClipboardCopyResult> ImageClipboard::copied(std::weak_ptr<State> weakState, Copy copy) {
    if (copy.protection) {
        co_await copy.protection->waitUntilRegistered();
        co_await resumeOnMainThread();
    }
    const ClipboardCopyResult result = co_await produced(weakState, copy);
    co_await resumeOnMainThread();
    if (copy.completion) {
        copy.completion(result);
    }
    if (copy.protection) {
        co_await copy.protection->finish();
        co_await resumeOnMainThread();
    }
    if (const auto state = weakState.lock()) {
        state->pending.erase(copy.token);
        if (state->generation == copy.token) {
            state->latest.reset();
        }
    }
    co_return result;
}

Task<ClipboardCopyResult> ImageClipboard::produced(const std::weak_ptr<State>& weakState,
                                                   const Copy& copy) {
    const auto isCurrent = [&] {
        const auto state = weakState.lock();
        return state && state->generation == copy.token && !isCancelled();
    };
    const auto mayWrite = [&] {
        const auto state = weakState.lock();
        return isCurrent() && state->pasteboard->changeCount() == copy.changeCount;
    };
    try {
        if (!mayWrite()) {
            co_return ClipboardCopyResult::superseded();
        }
        const RenderSnapshot snapshot = co_await copy.snapshot();
        co_await resumeOnMainThread();
        if (!mayWrite()) {
            co_return ClipboardCopyResult::superseded();
        }
        const auto state = weakState.lock();
        const Producer producer = state->producer;
        const QByteArray png = co_await producer(snapshot, copy.cache);
        co_await resumeOnMainThread();
        Performance::event("ClipboardDataReady");
        // From this test to the write nothing can interleave: no suspension point.
        if (!mayWrite()) {
            co_return ClipboardCopyResult::superseded();
        }
        if (png.isEmpty()) {
            throw OutputError(ImageFailure::encoding);
        }
        const auto current = weakState.lock();
        if (!current->pasteboard->writeItem(PasteboardItem::withData(PasteboardType::png, png))) {
            throw OutputError(ImageFailure::encoding);
        }
        Performance::event("ClipboardPublished");
        co_return ClipboardCopyResult::copied();
    } catch (const CancellationError&) {
        co_return ClipboardCopyResult::superseded();
    } catch (...) {
        if (!isCurrent()) {
            co_return ClipboardCopyResult::superseded();
        }
        co_return ClipboardCopyResult::failed(errorMessage(std::current_exception()));
    }
}

Task<void> ImageClipboard::waitForPending() const {
    return awaitPending(m_state);
}

Task<void> ImageClipboard::awaitPending(std::shared_ptr<State> state) {
    while (!state->pending.empty()) {
        const TaskHandle<ClipboardCopyResult> first = state->pending.begin()->second;
        co_await first.value();
        co_await resumeOnMainThread();
    }
}

} // namespace vistrel
