#pragma once

#include "RecordingSessionFakes.h"

#include "App/Recording/ClipLifecycleErrors.h"
#include "App/Recording/ClipRecordingSession.h"

#include "VistrelKit/Foundation/FileIO.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace vistrel::testing {

using State = ClipRecordingSession::State;
using Kind = ClipRecordingSession::Outcome::Kind;

inline QString upperUuid(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One session over the fake backend and clock, with real marker files in a temporary folder,
// and a log of everything it reported.
struct RecordingSessionFixture : ::testing::Test {
    QTemporaryDir folder;
    QString staging = folder.path() + "/ClipStaging/" + upperUuid(QUuid::createUuid()) + ".mp4";
    std::shared_ptr<FakeRecordingBackend> backend = std::make_shared<FakeRecordingBackend>(staging);
    std::shared_ptr<FailingFiles> files = std::make_shared<FailingFiles>();
    std::shared_ptr<FakeLifecycleClock> clock = std::make_shared<FakeLifecycleClock>();
    ClipSessionRegistry registry;
    std::shared_ptr<ClipRecordingSession> session;

    std::vector<State> states;
    std::vector<int> countdowns;
    std::vector<ClipInterruptionReason> interruptions;
    std::vector<ClipRecordingSession::Outcome> outcomes;
    std::vector<bool> settlements;
    int preparings = 0;
    int firstFrames = 0;

    void make(ClipLifecycleTimeouts timeouts = {}) {
        session = ClipRecordingSession::make({backend, files, clock, timeouts, &registry});
        session->onState = [this](State state) { states.push_back(state); };
        session->onCountdown = [this](int seconds) { countdowns.push_back(seconds); };
        session->onPreparing = [this] { ++preparings; };
        session->onInterruption = [this](ClipInterruptionReason r) { interruptions.push_back(r); };
        session->onFirstFrame = [this] { ++firstFrames; };
        session->onTerminal = [this](const ClipRecordingSession::Outcome& outcome) {
            outcomes.push_back(outcome);
        };
        session->onSettled = [this](bool resolved) { settlements.push_back(resolved); };
    }

    // Started without a delay, with its first frame in: recording.
    void startRecording() {
        make();
        session->begin(CapturePalette::Delay::none);
        drainMainThread();
        ASSERT_EQ(backend->count("start"), 1);
        backend->onFirstFrame();
        ASSERT_EQ(session->state(), State::recording);
    }

    void writeStagingFile() {
        QDir().mkpath(QFileInfo(staging).absolutePath());
        ASSERT_TRUE(FileIO::writeAtomically(staging, "movie"));
    }

    QString quarantineMarker() const { return ClipSystemFiles::quarantineMarkerPath(staging); }
    QString cancelledMarker() const { return ClipSystemFiles::cancelledMarkerPath(staging); }

    QString issueText() const { return clipRecordingErrorDescription(session->issue()); }

    // Nothing may stay parked: every held call returns and every timer runs out.
    void TearDown() override {
        if (session && session->state() != State::finished && session->state() != State::blocked)
            session->stop(true);
        for (int round = 0; round < 4; ++round) {
            while (!backend->held.empty())
                backend->release(backend->held.begin()->first);
            clock->advance(1000);
        }
        if (session)
            session->onHandoff = nullptr;
    }
};

} // namespace vistrel::testing
