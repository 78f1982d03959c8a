#pragma once

#include "App/Shot/ShotServices.h"

#include "VistrelKit/Diagnostics/LogSink.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Shot/PinPreferences.h"

#include <QSet>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>

namespace vistrel {

// Saves the shots' pin states into the pin preferences. Those hold 4,096 documents at most, and
// shots come and go: when a new shot finds them full, the states of documents the library no
// longer holds are forgotten and the waiting states saved again. What still finds no room is
// logged once and lasts for the run. Main thread.
class ShotPinKeeper {
public:
    // `openShots` names the open shots, whose documents count as held while their first
    // checkpoint may still run.
    ShotPinKeeper(std::shared_ptr<PinPreferences> preferences, std::shared_ptr<ShotStore> store,
                  std::function<QSet<QUuid>()> openShots, LogSink& log = LogSink::shared());

    void save(const ReferencePinState& state, const QUuid& id);

private:
    struct State {
        std::shared_ptr<PinPreferences> preferences;
        std::function<QSet<QUuid>()> openShots;
        // New documents refused for want of room, latest state each.
        std::map<QUuid, ReferencePinState> waiting;
        LogSink* log = nullptr;
        bool makingRoom = false;
        bool toldFull = false;
    };

    static Task<void> makeRoom(std::weak_ptr<State> state, std::shared_ptr<ShotStore> store);
    static void saveWaiting(State& state, const QSet<QUuid>& stored);

    const std::shared_ptr<ShotStore> m_store;
    const std::shared_ptr<State> m_state;
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
