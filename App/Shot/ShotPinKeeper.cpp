#include "App/Shot/ShotPinKeeper.h"

#include "VistrelKit/Diagnostics/Logger.h"

#include <optional>
#include <string>

namespace vistrel {

ShotPinKeeper::ShotPinKeeper(std::shared_ptr<PinPreferences> preferences,
                             std::shared_ptr<ShotStore> store,
                             std::function<QSet<QUuid>()> openShots, LogSink& log)
    : m_store(std::move(store))
    , m_state(
          std::make_shared<State>(State{std::move(preferences), std::move(openShots), {}, &log})) {
}

void ShotPinKeeper::save(const ReferencePinState& state, const QUuid& id) {
    PinPreferences& preferences = *m_state->preferences;
    if (preferences.save(state, id)) {
        m_state->waiting.erase(id);
        return;
    }
    if (!preferences.isFull() || !preferences.isWritable() || !state.validated())
        return;
    m_state->waiting.insert_or_assign(id, state);
    if (!std::exchange(m_state->makingRoom, true))
        m_tasks.spawn(makeRoom(m_state, m_store));
}

Task<void> ShotPinKeeper::makeRoom(std::weak_ptr<State> weakState,
                                   std::shared_ptr<ShotStore> store) {
    std::optional<QSet<QUuid>> stored;
    try {
        stored = co_await store->storedIDs();
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        // Unknown, so nothing is forgotten; the waiting states last for the run.
    }
    co_await resumeOnMainThread();
    const std::shared_ptr<State> state = weakState.lock();
    if (!state)
        co_return;
    state->makingRoom = false;
    if (stored)
        saveWaiting(*state, *stored);
    if (!state->waiting.empty() && !std::exchange(state->toldFull, true))
        Logger("Pins", *state->log)
            .notice("the pin options of " + std::to_string(state->waiting.size()) +
                    " new shots find no room and last until quit");
    state->waiting.clear();
}

void ShotPinKeeper::saveWaiting(State& state, const QSet<QUuid>& stored) {
    QSet<QUuid> kept = stored + state.openShots();
    for (const auto& [id, pin] : state.waiting)
        kept.insert(id);
    if (!state.preferences->keepOnly(kept))
        return;
    for (auto it = state.waiting.begin(); it != state.waiting.end();)
        it = state.preferences->save(it->second, it->first) ? state.waiting.erase(it) : ++it;
}

} // namespace vistrel
