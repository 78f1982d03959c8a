#pragma once

#include "App/Recording/ClipLifecycleClock.h"
#include "App/Recording/ClipLifecycleErrors.h"
#include "App/Recording/ClipRecordingBackend.h"
#include "App/Recording/ClipSystemFiles.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace vistrel::testing {

// Runs the posted jobs of the main thread until none is left; every wait of these tests is on
// the fake clock, so nothing else can come.
inline void drainMainThread() {
    for (int round = 0; round < 64; ++round)
        QCoreApplication::sendPostedEvents();
}

// Session time moved by hand. Timers fire and sleepers wake in deadline order as advance()
// passes them; with `sleepAdvance` set, a sleep instead moves the time by what it returns and
// ends at once.
class FakeLifecycleClock final : public ClipLifecycleClock {
public:
    double time = 0;
    std::function<double(double asked)> sleepAdvance;

    double now() const override { return time; }

    std::shared_ptr<ClipLifecycleTimer> schedule(double delay,
                                                 std::function<void()> action) override {
        auto timer = std::make_shared<Timer>(Timer{time + std::max(delay, 0.0), std::move(action)});
        m_timers.push_back(timer);
        return std::make_shared<ClipLifecycleTimer>([timer] { timer->cancelled = true; });
    }

    Task<void> sleep(double seconds) override {
        if (sleepAdvance) {
            time += sleepAdvance(seconds);
            checkCancellation();
            co_return;
        }
        const ParkedContinuation<> wake;
        m_sleepers.push_back({time + std::max(seconds, 0.0), wake});
        co_await wake.untilResumedOrCancelled();
    }

    void advance(double seconds) {
        const double target = time + seconds;
        drainMainThread();
        while (fireNextUntil(target))
            drainMainThread();
        time = target;
        drainMainThread();
    }

    std::size_t sleepers() const {
        return std::count_if(m_sleepers.begin(), m_sleepers.end(),
                             [](const Sleeper& s) { return s.wake.isParked(); });
    }

private:
    struct Timer {
        double deadline;
        std::function<void()> action;
        bool cancelled = false;
    };
    struct Sleeper {
        double deadline;
        ParkedContinuation<> wake;
    };

    bool fireNextUntil(double target) {
        std::erase_if(m_timers, [](const auto& t) { return t->cancelled; });
        const auto timer =
            std::min_element(m_timers.begin(), m_timers.end(), [](const auto& a, const auto& b) {
                return a->deadline < b->deadline;
            });
        const auto sleeper = std::min_element(
            m_sleepers.begin(), m_sleepers.end(),
            [](const Sleeper& a, const Sleeper& b) { return a.deadline < b.deadline; });
        const bool timerDue = timer != m_timers.end() && (*timer)->deadline <= target;
        const bool sleeperDue = sleeper != m_sleepers.end() && sleeper->deadline <= target;
        if (!timerDue && !sleeperDue)
            return false;
        if (timerDue && (!sleeperDue || (*timer)->deadline <= sleeper->deadline)) {
            const std::shared_ptr<Timer> due = *timer;
            m_timers.erase(timer);
            time = std::max(time, due->deadline);
            due->action();
        } else {
            const Sleeper due = *sleeper;
            m_sleepers.erase(sleeper);
            time = std::max(time, due.deadline);
            due.wake.resume();
        }
        return true;
    }

    std::vector<std::shared_ptr<Timer>> m_timers;
    std::vector<Sleeper> m_sleepers;
};

// A backend whose calls return at once unless held, and change its state the way a real
// stream and writer would: prepare builds them, start captures, stop ends the capture, finish
// and cancelWriter close the file.
class FakeRecordingBackend final : public ClipRecordingBackend {
public:
    explicit FakeRecordingBackend(QString path)
        : m_path(std::move(path)) {}

    bool resources = false;
    bool mayCapture = false;
    bool inFlight = false;
    bool closed = false;
    // Whether stop() ends the capture.
    bool stopEndsCapture = true;
    bool available = true;
    // Replaces `available` with a real check.
    std::function<Task<bool>()> availability;
    int invalidations = 0;
    int releases = 0;
    int polls = 0;
    std::vector<bool> pauses;
    QStringList calls;
    // Calls by name that wait until released (a call that never returns ignores cancellation).
    std::map<QString, ParkedContinuation<>> held;
    // Calls by name that fail with this error.
    std::map<QString, std::exception_ptr> failures;
    // Runs inside a call by name, before it returns.
    std::map<QString, std::function<void()>> during;

    void hold(const QString& name) { held[name] = ParkedContinuation<>(); }
    void release(const QString& name) {
        if (const auto h = held.find(name); h != held.end()) {
            const ParkedContinuation<> park = h->second;
            held.erase(h);
            park.resume();
        }
    }
    int count(const QString& name) const { return int(calls.count(name)); }

    QString sourcePath() const override { return m_path; }
    bool hasResources() const override { return resources; }
    bool captureMayBeActive() const override { return mayCapture; }
    bool startInFlight() const override { return inFlight; }
    bool fileClosed() const override { return closed; }

    Task<void> authorize() override { co_await call("authorize"); }
    Task<void> prepare() override {
        co_await call("prepare");
        resources = true;
    }
    Task<void> start() override {
        mayCapture = true;
        co_await call("start");
    }
    Task<void> stop() override {
        co_await call("stop");
        if (stopEndsCapture)
            mayCapture = false;
    }
    Task<void> finish(double) override {
        co_await call("finish");
        closed = true;
    }
    Task<void> validate() override { co_await call("validate"); }
    Task<void> cancelWriter() override {
        co_await call("cancelWriter");
        closed = true;
    }
    void invalidate() override { ++invalidations; }
    void setPaused(bool paused) override { pauses.push_back(paused); }
    void pollFailure() override { ++polls; }
    Task<bool> targetAvailable() override {
        co_await call("targetAvailable");
        if (availability)
            co_return co_await availability();
        co_return available;
    }
    void releaseClosedResources() override {
        if (mayCapture || (resources && !closed))
            return;
        ++releases;
        resources = false;
    }

private:
    Task<void> call(QString name) {
        calls.append(name);
        if (const auto h = held.find(name); h != held.end()) {
            const ParkedContinuation<> park = h->second;
            co_await park;
        }
        if (const auto d = during.find(name); d != during.end())
            d->second();
        if (const auto f = failures.find(name); f != failures.end())
            std::rethrow_exception(f->second);
    }

    QString m_path;
};

// The real marker files, with writes that can be made to fail.
class FailingFiles final : public ClipLifecycleFiles {
public:
    bool failMarks = false;
    int marks = 0;

    void mark(const QString& stagingPath, bool cancelled, const Json& state) override {
        ++marks;
        if (failMarks)
            throw ClipFileError(FileError{FileFailure::writeFailed, stagingPath, 28});
        m_files.mark(stagingPath, cancelled, state);
    }
    void removeClosed(const QString& stagingPath) override { m_files.removeClosed(stagingPath); }

private:
    ClipSystemFiles m_files;
};

} // namespace vistrel::testing
