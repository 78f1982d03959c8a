// A quit probe takes the launch over with its own workspace, and a quit that would ask the user
// or go back reports through the probe instead: nobody is there to answer a hidden run.

#include "ShellFakes.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

class FakeQuitProbe final : public ShellQuitProbe {
public:
    std::shared_ptr<ShellShotWorkspace> makeWorkspace() override {
        if (workspaceError)
            throw std::runtime_error(workspaceError->toStdString());
        return workspace;
    }
    Task<void> run(std::shared_ptr<ShellShotWorkspace> installed,
                   std::function<void()> quit) override {
        ranOver = installed;
        requestQuit = std::move(quit);
        co_return;
    }
    void fail(const QString& error) override { failures.append(error); }

    std::shared_ptr<FakeShotWorkspace> workspace = std::make_shared<FakeShotWorkspace>();
    std::optional<QString> workspaceError;
    std::shared_ptr<ShellShotWorkspace> ranOver;
    std::function<void()> requestQuit;
    QStringList failures;
};

// Project saves whose failures the quit collects as output failures.
struct FailedProjectSaves final : ShellProjects {
    explicit FailedProjectSaves(QStringList failures)
        : failures(std::move(failures)) {}
    bool open(const QString&, std::function<bool()>, std::function<void(Outcome)>) override {
        return true;
    }
    void retire() override {}
    Task<QStringList> prepareToTerminate() override { co_return failures; }
    void resume() override {}
    QStringList failures;
};

struct QuitProbeShell {
    std::shared_ptr<FakeQuitProbe> probe = std::make_shared<FakeQuitProbe>();
    QStringList failedSaves;
    ShellFixture shell;

    explicit QuitProbeShell(QStringList arguments = {"vistrel", "--self-test-quit-png"},
                            QStringList saves = {})
        : failedSaves(std::move(saves))
        , shell(std::move(arguments), [this](AppDelegate::Environment& environment) {
            environment.probes["--self-test-quit-png"] = {{}, {}, probe};
            environment.makeProjects = [this] {
                return std::make_unique<FailedProjectSaves>(failedSaves);
            };
        }) {}

    // Launches, lets the probe's run start and asks to quit as the probe does.
    void launchAndQuit() {
        shell.delegate->applicationDidFinishLaunching();
        runUntil([&] { return bool(probe->requestQuit); });
        probe->requestQuit();
    }
};

} // namespace

TEST(QuitProbeLaunch, TheProbesWorkspaceBecomesTheApplicationsAndNothingElseLaunches) {
    QuitProbeShell run;
    run.shell.delegate->applicationDidFinishLaunching();
    runUntil([&] { return run.probe->ranOver != nullptr; });

    EXPECT_EQ(run.shell.delegate->workspace(), run.probe->workspace.get());
    EXPECT_EQ(run.probe->ranOver, run.probe->workspace);
    EXPECT_EQ(run.shell.delegate->statusMenu(), nullptr);
    EXPECT_EQ(run.shell.delegate->mainMenu(), nullptr);
    EXPECT_TRUE(run.probe->failures.isEmpty());
}

TEST(QuitProbeLaunch, AWorkspaceThatCannotBeMadeFailsTheProbe) {
    QuitProbeShell run;
    run.probe->workspaceError = "No temporary folder";
    run.shell.delegate->applicationDidFinishLaunching();

    EXPECT_EQ(run.probe->failures, QStringList{"No temporary folder"});
    EXPECT_EQ(run.shell.delegate->workspace(), nullptr);
    EXPECT_EQ(run.probe->ranOver, nullptr);
}

TEST(QuitProbeQuit, AWrittenQuitEndsNormally) {
    QuitProbeShell run;
    run.launchAndQuit();
    runUntil([&] { return !run.shell.terminationReplies.empty(); });
    EXPECT_EQ(run.shell.terminationReplies, (std::vector<bool>{true}));
    EXPECT_TRUE(run.probe->failures.isEmpty());
}

TEST(QuitProbeQuit, AFailedQuitReportsThroughTheProbeInsteadOfAsking) {
    const struct {
        const char* what;
        bool checkpointRefused;
        std::optional<QString> storeError;
        QStringList failedSaves;
        QString reported;
    } cases[] = {
        // Cancelled, the quit would leave the hidden process running for good.
        {"a shot could not be written", true, std::nullopt, {}, L10n::checkpointFailed()},
        {"the store failed", false, QString("Disk full"), {}, "Disk full"},
        {"outputs failed",
         false,
         std::nullopt,
         {"Save failed", "Second save failed"},
         "Save failed\n\nSecond save failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuitProbeShell run({"vistrel", "--self-test-quit-png"}, c.failedSaves);
        run.probe->workspace->checkpointRefused = c.checkpointRefused;
        run.probe->workspace->checkpointError = c.storeError;
        run.launchAndQuit();
        runUntil([&] {
            return !run.probe->failures.isEmpty() || !run.shell.terminationReplies.empty();
        });

        EXPECT_EQ(run.probe->failures, QStringList{c.reported});
        EXPECT_TRUE(run.shell.alerts.isEmpty()) << run.shell.alerts.join('\n').toStdString();
        EXPECT_TRUE(run.shell.terminationReplies.empty());
        EXPECT_FALSE(run.shell.delegate->quitTask().has_value());
    }
}

TEST(QuitProbeQuit, WithoutTheProbesFlagAFailedQuitGoesBackAsBefore) {
    QuitProbeShell run({"vistrel"});
    run.shell.delegate->applicationDidFinishLaunching();
    run.shell.workspace->checkpointRefused = true;
    EXPECT_EQ(run.shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    runUntil([&] { return !run.shell.terminationReplies.empty(); });

    EXPECT_EQ(run.shell.terminationReplies, (std::vector<bool>{false}));
    EXPECT_FALSE(run.shell.delegate->isTerminating());
    EXPECT_TRUE(run.probe->failures.isEmpty());
}
