#include "VistrelKit/Document/DocumentReferences.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/SerialExecutor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vistrel {
namespace {

// The store's token map on an actor of its own, with a log of what reached it. Registrations
// can be held back to see what waits for them.
class FakeHoldStore {
public:
    struct Event {
        enum class Kind { retained, released } kind;
        QUuid token;
        bool found = true; // for a release: whether the token was registered

        bool operator==(const Event&) const = default;
    };

    DocumentReferenceStore store() const {
        return {
            .retainReference =
                [state = m_state](QUuid token, QUuid documentID) {
                    return retain(state, token, documentID);
                },
            .releaseReference = [state = m_state](QUuid token) { return release(state, token); }};
    }

    void holdRegistrations() { m_state->holding = true; }
    int heldRegistrations() const {
        const std::lock_guard lock(m_state->mutex);
        return static_cast<int>(m_state->gates.size());
    }
    // Lets the oldest held registration reach the token map.
    void admitRegistration() {
        ParkedContinuation<> gate;
        {
            const std::lock_guard lock(m_state->mutex);
            gate = m_state->gates.front();
            m_state->gates.erase(m_state->gates.begin());
        }
        gate.resume();
    }

    bool isProtected(const QUuid& documentID) const {
        const std::lock_guard lock(m_state->mutex);
        for (const auto& [token, held] : m_state->references) {
            if (held == documentID)
                return true;
        }
        return false;
    }
    std::size_t referenceCount() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->references.size();
    }
    std::vector<Event> events() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->events;
    }

private:
    struct State {
        SerialExecutor executor;
        mutable std::mutex mutex;
        std::map<QUuid, QUuid> references;
        std::vector<Event> events;
        bool holding = false;
        std::vector<ParkedContinuation<>> gates;
    };

    static Task<void> retain(std::shared_ptr<State> state, QUuid token, QUuid documentID) {
        co_await resumeOn(state->executor);
        if (state->holding) {
            ParkedContinuation<> gate;
            {
                const std::lock_guard lock(state->mutex);
                state->gates.push_back(gate);
            }
            co_await gate;
        }
        const std::lock_guard lock(state->mutex);
        state->references.insert_or_assign(token, documentID);
        state->events.push_back({Event::Kind::retained, token});
    }

    static Task<bool> release(std::shared_ptr<State> state, QUuid token) {
        co_await resumeOn(state->executor);
        const std::lock_guard lock(state->mutex);
        const bool found = state->references.erase(token) > 0;
        state->events.push_back({Event::Kind::released, token, found});
        co_return found;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

using Kind = FakeHoldStore::Event::Kind;

class DocumentReferencesTests : public ::testing::Test {
protected:
    DocumentReferencesTests() {
        references->setOnRelease(
            [this](const QUuid& documentID) { reported.push_back(documentID); });
    }

    FakeHoldStore store;
    std::unique_ptr<DocumentReferences> references =
        std::make_unique<DocumentReferences>(store.store());
    std::vector<QUuid> reported;
    const QUuid document = QUuid::createUuid();
};

TEST_F(DocumentReferencesTests, HoldsOnOneDocumentAreIndependent) {
    const auto first = references->hold(document);
    const auto second = references->hold(document);
    runUntilComplete(references->waitForRegistrations());
    const auto events = store.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].token, events[1].token);

    runUntilComplete(first->finish());
    EXPECT_TRUE(store.isProtected(document));
    EXPECT_EQ(reported, std::vector<QUuid>{document});

    runUntilComplete(second->finish());
    EXPECT_FALSE(store.isProtected(document));
    EXPECT_EQ(reported, (std::vector<QUuid>{document, document}));
}

TEST_F(DocumentReferencesTests, FinishRightAfterHoldRegistersFirst) {
    store.holdRegistrations();
    const auto reference = references->hold(document);
    const auto finishing = spawnDetached(MainExecutor::shared(), reference->finish());
    runUntil([&] { return store.heldRegistrations() == 1; });
    EXPECT_TRUE(store.events().empty());
    EXPECT_FALSE(finishing.isFinished());

    store.admitRegistration();
    runUntilComplete(finishing);
    const auto events = store.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::retained);
    EXPECT_EQ(events[1], (FakeHoldStore::Event{Kind::released, events[0].token, true}));
    EXPECT_EQ(reported, std::vector<QUuid>{document});
}

TEST_F(DocumentReferencesTests, AHoldIsReleasedAndReportedOnce) {
    auto reference = references->hold(document);
    runUntilComplete(reference->finish());
    runUntilComplete(reference->finish());
    reference.reset();
    runUntil([&] { return store.events().size() == 4; });

    const auto events = store.events();
    const std::vector<bool> found = {events[1].found, events[2].found, events[3].found};
    EXPECT_EQ(found, (std::vector<bool>{true, false, false}));
    runUntilComplete(references->waitForRegistrations());
    EXPECT_EQ(reported, std::vector<QUuid>{document});
}

TEST_F(DocumentReferencesTests, DroppedReferenceIsReleasedAtItsEndOfLife) {
    auto reference = references->hold(document);
    runUntilComplete(reference->waitUntilRegistered());
    EXPECT_TRUE(store.isProtected(document));

    reference.reset();
    runUntil([&] { return reported.size() == 1; });
    EXPECT_FALSE(store.isProtected(document));
    EXPECT_EQ(reported, std::vector<QUuid>{document});
}

TEST_F(DocumentReferencesTests, WaitForRegistrationsCoversHoldsMadeWhileWaiting) {
    runUntilComplete(references->waitForRegistrations()); // nothing pending

    store.holdRegistrations();
    const auto first = references->hold(document);
    const auto waiting = spawnDetached(MainExecutor::shared(), references->waitForRegistrations());
    runUntil([&] { return store.heldRegistrations() == 1; });
    const auto second = references->hold(QUuid::createUuid());
    runUntil([&] { return store.heldRegistrations() == 2; });

    store.admitRegistration();
    runUntil([&] { return store.referenceCount() == 1; });
    EXPECT_FALSE(waiting.isFinished());

    store.admitRegistration();
    runUntilComplete(waiting);
    EXPECT_EQ(store.referenceCount(), 2u);
}

TEST_F(DocumentReferencesTests, ReleasesAreSilentWithoutARegistry) {
    const struct {
        const char* name;
        bool dropsRegistry;
    } cases[] = {{"no callback set", false}, {"registry gone", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        references = std::make_unique<DocumentReferences>(store.store());
        if (c.dropsRegistry)
            references->setOnRelease([this](const QUuid& id) { reported.push_back(id); });
        else
            EXPECT_FALSE(references->onRelease());

        const auto reference = references->hold(document);
        if (c.dropsRegistry)
            references.reset();
        runUntilComplete(reference->finish());
        EXPECT_FALSE(store.isProtected(document));
        EXPECT_TRUE(reported.empty());
    }
}

} // namespace
} // namespace vistrel
