#pragma once

#include "App/Shell/ShellCapturePalette.h"
#include "App/Shell/ShellClipWorkspace.h"
#include "App/Shell/ShellImageComposition.h"
#include "App/Shell/ShellScrollCapture.h"
#include "App/Shell/ShellShotWorkspace.h"
#include "Platform/HotKeys/RecordingStopRegistry.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace vistrel::testing {

class FakeRecorder final : public ShellRecorder {
public:
    Phase current = Phase::idle;
    bool mayCapture = false;
    int stops = 0;
    int panelRaises = 0;
    std::optional<std::pair<ClipCaptureTarget, ClipRecordingOptions>> prepared;
    int startCalls = 0;

    Phase phase() const override { return current; }
    bool captureMayBeActive() const override { return mayCapture; }
    void prepare(const ClipCaptureTarget& target, const ClipRecordingOptions& options) override {
        prepared = {target, options};
        current = Phase::armed;
    }
    void start() override { ++startCalls; }
    void stop() override { ++stops; }
    void bringPanelForward() override { ++panelRaises; }

    void moveTo(Phase phase) {
        current = phase;
        if (onStateChange)
            onStateChange();
    }
};

class FakeClipWorkspace final : public ShellClipWorkspace {
public:
    FakeRecorder fakeRecorder;
    bool unresolved = false;

    std::vector<OpenClip> clips;
    QWidget* clipWindow = nullptr;
    // "save", "save as", "close", "show <id>".
    QStringList calls;

    ShellRecorder& recorder() override { return fakeRecorder; }
    bool hasUnresolvedSession() const override { return unresolved; }
    std::vector<OpenClip> openClips() const override { return clips; }
    bool isClipWindow(QWidget* window) const override { return window && window == clipWindow; }
    void save(QWidget*, bool choosingDestination) override {
        calls.append(choosingDestination ? "save as" : "save");
    }
    void requestClose(QWidget*) override { calls.append("close"); }
    bool show(const QUuid& id) override {
        calls.append("show " + id.toString());
        return true;
    }
    void recoverStaging() override { ++recoveries; }
    // Holds the quit until the test lets the drain end.
    Task<void> prepareToTerminate() override {
        calls.append("drain");
        if (holdsDrain)
            co_await drain.untilResumedOrCancelled();
        if (!drainError.isEmpty())
            throw WorkspaceError(drainError);
    }
    Task<bool> checkpointOpenClips() override {
        calls.append("checkpoint");
        co_return stable;
    }
    void resume() override { calls.append("resume"); }

    int recoveries = 0;
    bool holdsDrain = false;
    ParkedContinuation<> drain;
    QString drainError;
    bool stable = true;
};

class FakeScrollCapture final : public ShellScrollCapture {
public:
    bool busy = false;
    std::vector<ScrollCaptureRequest> starts;
    int cancels = 0;

    bool isBusy() const override { return busy; }
    bool start(ScrollCaptureRequest request) override {
        if (busy)
            return false;
        starts.push_back(std::move(request));
        busy = true;
        return true;
    }
    void cancel() override {
        ++cancels;
        busy = false;
    }
};

class FakePalette final : public ShellCapturePalette {
public:
    int shows = 0;
    bool dispatching = false;

    // Becomes ready as the real palette does: presents unless the application is busy.
    void show(bool) override {
        ++shows;
        if (!callbacks.isApplicationBusy() && callbacks.onPresent)
            callbacks.onPresent();
    }
    bool isDispatching() const override { return dispatching; }
    bool isReady() const override { return ready; }
    bool dismissPending() override { return std::exchange(ready, false); }
    bool ready = false;
};

class FakeComposition final : public ShellImageComposition {
public:
    QStringList calls;
    std::vector<RenderSnapshot> loaded;

    void show(bool) override { calls.append("show"); }
    void chooseFiles() override { calls.append("chooseFiles"); }
    void loadSnapshots(std::vector<RenderSnapshot> snapshots, bool) override {
        calls.append("load");
        loaded = std::move(snapshots);
    }
    void cancel() override { calls.append("cancel"); }
    // Holds the quit until the test lets the composition's hand-off end.
    Task<void> waitUntilIdle() override {
        calls.append("wait");
        co_await idle.untilResumedOrCancelled();
    }
    ParkedContinuation<> idle;
};

// Counts registrations; presses go through `received` as the back end would deliver them.
class FakeRecordingStopRegistry final : public RecordingStopRegistry {
public:
    struct Log {
        int registrations = 0;
        int unregistrations = 0;
        std::optional<std::uint32_t> liveID;
    };

    explicit FakeRecordingStopRegistry(std::shared_ptr<Log> log)
        : m_log(std::move(log)) {}

    bool needsCleanup() const override { return false; }
    std::int32_t registerChord(std::uint32_t, std::uint32_t, std::uint32_t,
                               std::uint32_t id) override {
        ++m_log->registrations;
        m_log->liveID = id;
        return 0;
    }
    std::int32_t unregister() override {
        ++m_log->unregistrations;
        m_log->liveID.reset();
        return 0;
    }

private:
    std::shared_ptr<Log> m_log;
};

} // namespace vistrel::testing
