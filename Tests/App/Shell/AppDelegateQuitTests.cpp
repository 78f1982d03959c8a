#include "ShellFakes.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

ImageAsset::Pointer asset() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    return *ImageAsset::fromImage(image, QUuid::createUuid());
}

struct Quitting : ::testing::Test {
    ShellFixture shell;
    Quitting() {
        shell.delegate->applicationDidFinishLaunching();
        // A coexist profile: no notice about replaced desktop chords.
        (void)shell.defaults->set("captureReplacementMode", false);
    }
    void waitForReply() {
        runUntil([&] { return !shell.terminationReplies.empty(); });
    }
};

} // namespace

TEST_F(Quitting, WritesEveryOpenShotBeforeQuitting) {
    auto session = std::make_unique<DocumentSession>(asset(), "Edited");
    session->setTitle("Edited twice");
    const QUuid id = session->document().id;
    shell.workspace->present(std::move(session), {});

    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    // A second request while the first drains starts nothing new.
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    waitForReply();
    EXPECT_EQ(shell.terminationReplies, (std::vector<bool>{true}));
    EXPECT_EQ(shell.workspace->checkpointed, (std::vector<QUuid>{id}));
    EXPECT_EQ(shell.workspace->checkpointRounds, 1);
}

TEST_F(Quitting, PromisedFileWritesCloseForTheQuitAndOpenAgainWhenItIsCancelled) {
    shell.workspace->checkpointRefused = true;
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    waitForReply();
    EXPECT_EQ(shell.terminationReplies, (std::vector<bool>{false}));
    EXPECT_EQ(shell.workspace->events, (QStringList{"drain file drags", "resume file drags"}));

    shell.workspace->checkpointRefused = false;
    shell.workspace->events.clear();
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    runUntil([&] { return shell.terminationReplies.size() == 2; });
    EXPECT_EQ(shell.terminationReplies.back(), true);
    EXPECT_EQ(shell.workspace->events, QStringList{"drain file drags"});
}

TEST_F(Quitting, AShotThatRefusesCancelsBeforeAnythingIsRetired) {
    shell.workspace->refuseTermination = true;
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::cancel);
    EXPECT_FALSE(shell.delegate->isTerminating());
    EXPECT_EQ(shell.capture->cancels, 0);
}

TEST_F(Quitting, OutputFailuresAskAndGoingBackResumes) {
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    shell.workspace->onOutputFailure("PNG export failed");
    shell.workspace->onOutputFailure("PNG export failed");
    shell.alertAnswer = L10n::goBack();
    waitForReply();

    EXPECT_EQ(shell.terminationReplies, (std::vector<bool>{false}));
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].startsWith(L10n::quitOutputFailed()));
    EXPECT_EQ(shell.alerts[0].count("PNG export failed"), 1);
    EXPECT_FALSE(shell.delegate->isTerminating());
    EXPECT_TRUE(shell.delegate->outputFailuresDuringTermination().isEmpty());
}

TEST_F(Quitting, AStoreFailureIsShownWithTheOtherFailuresAndMayQuitAnyway) {
    shell.workspace->checkpointError = "Disk full";
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    shell.workspace->onOutputFailure("Clipboard copy failed");
    shell.alertAnswer = L10n::quitWithoutSaving();
    waitForReply();

    EXPECT_EQ(shell.terminationReplies, (std::vector<bool>{true}));
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].startsWith(L10n::checkpointFailed()));
    EXPECT_TRUE(shell.alerts[0].contains("Clipboard copy failed\n\nDisk full"));
}

// A signal or the end of the session: nobody may be there to answer, so nothing asks and the
// process ends, having written what it could.
TEST_F(Quitting, AnUnattendedQuitAsksNothingAndAlwaysQuits) {
    const struct {
        const char* what;
        bool refuses;
        std::optional<QString> storeError;
    } cases[] = {
        {"every shot settles", false, std::nullopt},
        {"a shot cannot settle its editor", true, std::nullopt},
        {"the store fails", false, QString("Disk full")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellFixture unattended;
        unattended.delegate->applicationDidFinishLaunching();
        // A profile that replaces the desktop's chords would ask at an attended quit.
        (void)unattended.defaults->set("captureReplacementMode", true);
        auto session = std::make_unique<DocumentSession>(asset(), "Draft");
        const QUuid id = session->document().id;
        unattended.workspace->present(std::move(session), {});
        unattended.workspace->refuseTermination = c.refuses;
        unattended.workspace->checkpointError = c.storeError;

        unattended.delegate->terminateUnattended();
        runUntil([&] { return !unattended.terminationReplies.empty(); });
        EXPECT_EQ(unattended.terminationReplies, (std::vector<bool>{true}));
        EXPECT_TRUE(unattended.alerts.isEmpty()) << unattended.alerts.join('\n').toStdString();
        if (!c.storeError) {
            EXPECT_EQ(unattended.workspace->checkpointed, (std::vector<QUuid>{id}));
        }
    }
}

// Saves of shots as projects: retired when the quit begins, awaited, and a save that failed
// meanwhile is an output failure; going back takes requests again.
TEST(QuittingWithProjects, FailedSavesAreAskedAboutAndGoingBackResumesThem) {
    struct FakeProjects final : ShellProjects {
        std::vector<QString> calls;
        bool open(const QString&, std::function<bool()>, std::function<void(Outcome)>) override {
            return true;
        }
        void retire() override { calls.push_back("retire"); }
        Task<QStringList> prepareToTerminate() override {
            calls.push_back("prepare");
            co_return QStringList{"Project save failed"};
        }
        void resume() override { calls.push_back("resume"); }
    };
    FakeProjects* projects = nullptr;
    ShellFixture shell{{"vistrel"}, [&](AppDelegate::Environment& environment) {
                           environment.makeProjects = [&] {
                               auto made = std::make_unique<FakeProjects>();
                               projects = made.get();
                               return made;
                           };
                       }};
    shell.delegate->applicationDidFinishLaunching();
    (void)shell.defaults->set("captureReplacementMode", false);
    shell.alertAnswer = L10n::goBack();
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->calls, std::vector<QString>({"retire"}));
    runUntil([&] { return !shell.terminationReplies.empty(); });
    EXPECT_EQ(shell.terminationReplies, (std::vector<bool>{false}));
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].startsWith(L10n::quitOutputFailed()));
    EXPECT_TRUE(shell.alerts[0].contains("Project save failed"));
    EXPECT_EQ(projects->calls, std::vector<QString>({"retire", "prepare", "resume"}));
}
