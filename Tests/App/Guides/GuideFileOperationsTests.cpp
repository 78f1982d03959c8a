#include "App/Guides/GuideFileOperations.h"

#include "VistrelKit/Document/DocumentFixtures.h"
#include "VistrelKit/Guides/GuideEditingSession.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace vistrel {
namespace {

// Records the outcome of one job.
struct Reported {
    std::optional<GuideFileOperations::Outcome> outcome;
    GuideFileOperations::Completion completion() {
        return [this](const GuideFileOperations::Outcome& value) {
            EXPECT_FALSE(outcome) << "reported twice";
            outcome = value;
        };
    }
    bool cancelled() const { return outcome && !*outcome && outcome->error().cancelled; }
    bool succeeded() const { return outcome && *outcome; }
};

// A job that runs until the test lets it go.
class Gate {
public:
    GuideFileOperations::Operation operation() {
        return [this]() -> Result<void, GuidePackageError> {
            std::unique_lock lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            return {};
        };
    }
    bool entered() {
        const std::lock_guard lock(m_mutex);
        return m_entered;
    }
    void open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

class GuideFileOperationsTests : public ::testing::Test {
protected:
    GuideFileOperationsTests() {
        session
            .append(RenderSnapshot(
                ImageAsset::fromArchivedPngData(testing::encodedPng(30, 20), 32).value(),
                ShotDocument::make(QUuid::createUuid(), "Step", {30, 20}), DocumentAssets()))
            .value();
    }
    ~GuideFileOperationsTests() override {
        gate.open();
        (void)runUntilComplete(files.prepareToTerminate());
    }

    GuideSnapshot titled(const QString& title) {
        GuideDocument next = session.document();
        next.title = title;
        EXPECT_TRUE(session.commit(next));
        return session.snapshot().value();
    }
    GuideSnapshot draftOnDisk() const {
        return GuidePackage::read(QUrl::fromLocalFile(files.draftPath(session.document().id)))
            .value();
    }

    QTemporaryDir folder;
    GuideFileOperations files{folder.filePath("Support/Vistrel/Guides")};
    GuideEditingSession session{"Guide"};
    Gate gate;
};

TEST_F(GuideFileOperationsTests, DraftsOfOneTurnCoalesceIntoTheNewest) {
    Reported first, second, third;
    ASSERT_TRUE(files.draft(titled("First"), first.completion()));
    ASSERT_TRUE(files.draft(titled("Second"), second.completion()));
    EXPECT_TRUE(first.cancelled());
    ASSERT_TRUE(files.draft(titled("Third"), third.completion()));
    EXPECT_TRUE(second.cancelled());
    EXPECT_EQ(files.waitingJobs(), 1u);
    const QStringList failures = runUntilComplete(files.prepareToTerminate());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(third.succeeded());
    EXPECT_EQ(draftOnDisk().document().title, "Third");
    // The drafts folder is private and holds the one draft only.
    EXPECT_EQ(QFileInfo(files.root()).permissions() & 0x0077, 0);
    EXPECT_EQ(QDir(files.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(files.draftPath(session.document().id)).fileName()});
}

TEST_F(GuideFileOperationsTests, DraftSubmittedWhileOneRunsRunsAfterIt) {
    Reported held, first, second;
    ASSERT_TRUE(files.submit(session.document().id, gate.operation(), held.completion()));
    runUntil([&] { return gate.entered(); });
    ASSERT_TRUE(files.draft(titled("First"), first.completion()));
    gate.open();
    runUntil([&] { return first.outcome.has_value(); });
    ASSERT_TRUE(files.draft(titled("Second"), second.completion()));
    (void)runUntilComplete(files.prepareToTerminate());
    EXPECT_TRUE(held.succeeded());
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    EXPECT_EQ(draftOnDisk().document().title, "Second");
}

TEST_F(GuideFileOperationsTests, SixteenJobsWaitAtMost) {
    Reported running;
    ASSERT_TRUE(files.submit(std::nullopt, gate.operation(), running.completion()));
    runUntil([&] { return gate.entered(); });
    std::vector<std::unique_ptr<Reported>> waiting;
    for (int index = 0; index < 16; ++index) {
        waiting.push_back(std::make_unique<Reported>());
        ASSERT_TRUE(files.exportGuide(
            session.snapshot().value(),
            QUrl::fromLocalFile(folder.filePath(QString("Export%1.captureguide").arg(index))),
            std::nullopt, waiting.back()->completion()));
    }
    Reported refused;
    EXPECT_FALSE(files.exportGuide(session.snapshot().value(),
                                   QUrl::fromLocalFile(folder.filePath("Refused.captureguide")),
                                   std::nullopt, refused.completion()));
    Reported refusedDraft;
    EXPECT_FALSE(files.draft(session.snapshot().value(), refusedDraft.completion()));
    ASSERT_TRUE(refusedDraft.outcome && !*refusedDraft.outcome);
    EXPECT_EQ(refusedDraft.outcome->error().message, errorDescription(GuideFailure::capacity));
    gate.open();
    (void)runUntilComplete(files.prepareToTerminate());
    EXPECT_FALSE(refused.outcome);
    for (const auto& report : waiting)
        EXPECT_TRUE(report->succeeded());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("Refused.captureguide")));
}

TEST_F(GuideFileOperationsTests, FailedExportIsToldAtQuitAndRetirementRefusesWork) {
    Reported failed, later;
    ASSERT_TRUE(files.exportGuide(session.snapshot().value(),
                                  QUrl::fromLocalFile(folder.filePath("Guide.txt")),
                                  GuideExports::Format::pdf, failed.completion()));
    ASSERT_TRUE(files.exportGuide(session.snapshot().value(),
                                  QUrl::fromLocalFile(folder.filePath("Guide.pdf")),
                                  GuideExports::Format::pdf, later.completion()));
    const QStringList failures = runUntilComplete(files.prepareToTerminate());
    EXPECT_EQ(failures, QStringList{errorDescription(GuideFailure::invalid)});
    EXPECT_TRUE(later.succeeded());
    Reported afterQuit;
    EXPECT_FALSE(files.draft(session.snapshot().value(), afterQuit.completion()));
    EXPECT_FALSE(files.exportGuide(session.snapshot().value(),
                                   QUrl::fromLocalFile(folder.filePath("Late.pdf")),
                                   GuideExports::Format::pdf, afterQuit.completion()));
}

TEST_F(GuideFileOperationsTests, PersistenceSelfCheckPassesEveryEntry) {
    const auto asset = ImageAsset::fromArchivedPngData(testing::encodedPng(64, 48), 32).value();
    const std::map<QString, bool> checks =
        runUntilComplete(GuideFileOperations::verifyPrivatePersistence(asset, folder.path()));
    ASSERT_EQ(checks.size(), 3u);
    for (const auto& [name, passed] : checks)
        EXPECT_TRUE(passed) << name.toStdString();
}

} // namespace
} // namespace vistrel
