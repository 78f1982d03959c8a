#include "VistrelKit/ImageOutput/PNGSaveSession.h"

#include "VistrelKit/Runtime/MainExecutor.h"

namespace vistrel {

namespace {

Task<void> ended(std::shared_ptr<DocumentReference> protection) {
    co_await protection->finish();
}

} // namespace

std::optional<QUrl> PNGSaveSession::destination() const {
    if (m_state->selected) {
        return m_state->selected->url;
    }
    if (m_state->successful) {
        return m_state->successful->url;
    }
    return std::nullopt;
}

std::optional<TaskHandle<PNGFileExportResult>>
PNGSaveSession::save(RenderSnapshot snapshot, RenderedPNGSourcePointer cache,
                     PNGFileExports& exports, std::optional<QUrl> url,
                     std::shared_ptr<DocumentReference> protection,
                     PNGFileExports::Completion completion) {
    assertOnMainThread();
    State& state = *m_state;
    if (url && !url->isLocalFile()) {
        return exports.save(std::move(snapshot), std::move(cache), *url, std::move(protection),
                            std::move(completion));
    }
    Destination destination;
    if (url) {
        destination = {++state.sequence, *url};
        state.selected = destination;
    } else if (state.selected || state.successful) {
        destination = state.selected ? *state.selected : *state.successful;
    } else {
        if (protection) {
            spawnDetached(MainExecutor::shared(), ended(std::move(protection)));
        }
        return std::nullopt;
    }
    ++state.pending[destination.sequence];
    auto finishing = [weakState = std::weak_ptr<State>(m_state), destination,
                      completion = std::move(completion)](const PNGFileExportResult& result) {
        if (const auto state = weakState.lock()) {
            finished(*state, destination, result);
        }
        if (completion) {
            completion(result);
        }
    };
    return exports.save(std::move(snapshot), std::move(cache), destination.url,
                        std::move(protection), std::move(finishing));
}

void PNGSaveSession::finished(State& state, const Destination& destination,
                              const PNGFileExportResult& result) {
    const auto entry = state.pending.find(destination.sequence);
    const int remaining = (entry == state.pending.end() ? 1 : entry->second) - 1;
    if (remaining < 1) {
        if (entry != state.pending.end()) {
            state.pending.erase(entry);
        }
    } else {
        entry->second = remaining;
    }
    if (result.isSaved() &&
        (!state.successful || state.successful->sequence <= destination.sequence)) {
        state.successful = destination;
    }
    if (state.selected && state.selected->sequence == destination.sequence && remaining < 1) {
        state.selected.reset();
    }
}

} // namespace vistrel
