#include "ShellFakes.h"

#include "VistrelKit/Guides/GuideDrafts.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/Executor.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>

#include <gtest/gtest.h>

#include <map>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

ImageAsset::Pointer asset() {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    return *ImageAsset::fromImage(image, QUuid::createUuid());
}

struct FakeGuideSession final : GuideSession {
    QUuid guideID = QUuid::createUuid();
    QStringList steps;
    int stepLimit = 100;

    QUuid id() const override { return guideID; }
    void append(const RenderSnapshot& snapshot) override {
        if (steps.size() >= stepLimit)
            throw GuideError(GuideError::Kind::capacity);
        steps.append(snapshot.document().title);
    }
    std::unique_ptr<GuideSession> renewed() const override {
        auto copy = std::make_unique<FakeGuideSession>(*this);
        copy->guideID = QUuid::createUuid();
        return copy;
    }
};

struct GuideLog {
    std::vector<QUuid> editors;
    int raises = 0;
    int drafts = 0;
    int exports = 0;
    int quitChecks = 0;
    // Whether the open guides let a quit go on.
    bool guidesQuit = true;
    std::vector<QUuid> submitted;
};

struct FakeGuideEditor final : GuideEditor {
    QUuid guideID;
    std::shared_ptr<GuideLog> log;
    QStringList steps;

    QUuid id() const override { return guideID; }
    QWidget* window() const override { return nullptr; }
    void bringForward() override { ++log->raises; }
    void refresh() override {}
    void saveDraft() override { ++log->drafts; }
    void chooseExport() override { ++log->exports; }
    bool prepareToTerminate() override {
        ++log->quitChecks;
        return log->guidesQuit;
    }
};

// Packages by path: the guide each holds, or the error reading it gives.
struct FakeGuides final : ShellGuides {
    QString folder;
    std::shared_ptr<GuideLog> log;
    std::map<QString, QUuid> packages;
    int stepLimit = 100;
    bool acceptsDrafts = true;
    // Reads wait until released, so tests can queue several.
    bool holdReads = false;

    QString root() const override { return folder; }
    std::unique_ptr<GuideSession> makeGuide(const QString&) override {
        auto session = std::make_unique<FakeGuideSession>();
        session->stepLimit = stepLimit;
        return session;
    }
    Task<std::unique_ptr<GuideSession>> read(QString path) override {
        while (holdReads)
            co_await yieldNow();
        const auto found = packages.find(path);
        if (found == packages.end())
            throw GuideError(GuideError::Kind::invalid);
        auto session = std::make_unique<FakeGuideSession>();
        session->guideID = found->second;
        co_return session;
    }
    std::unique_ptr<GuideEditor> makeEditor(std::unique_ptr<GuideSession> session) override {
        auto editor = std::make_unique<FakeGuideEditor>();
        editor->guideID = session->id();
        editor->log = log;
        editor->steps = static_cast<FakeGuideSession&>(*session).steps;
        log->editors.push_back(editor->guideID);
        return editor;
    }
    bool submitDraft(const GuideSession& session) override {
        if (!acceptsDrafts)
            return false;
        log->submitted.push_back(session.id());
        return true;
    }
    void showLibrary(std::function<void(QString)>) override {}
};

struct Guides : ::testing::Test {
    std::shared_ptr<GuideLog> log = std::make_shared<GuideLog>();
    FakeGuides* guides = nullptr;
    QString root;
    ShellFixture shell{{"vistrel"}, [this](AppDelegate::Environment& environment) {
                           environment.makeGuides = [this](QString guidesRoot) {
                               auto made = std::make_unique<FakeGuides>();
                               made->folder = root = guidesRoot;
                               made->log = log;
                               guides = made.get();
                               return made;
                           };
                       }};

    // The guides are built on first use: the library brings them up.
    Guides() {
        shell.delegate->applicationDidFinishLaunching();
        shell.delegate->showGuideLibrary();
    }

    void openShots(int count) {
        for (int index = 0; index < count; ++index)
            shell.workspace->open.push_back(
                std::make_unique<DocumentSession>(asset(), QString::number(index)));
    }
    void waitForImports() {
        QElapsedTimer timer;
        timer.start();
        runUntil(
            [&] { return shell.delegate->pendingGuideImports() == 0 || timer.elapsed() > 3'000; });
    }
};

} // namespace

TEST_F(Guides, ANewGuideTakesTheOpenShotsInOrderAndIsDraftedAtOnce) {
    openShots(3);
    shell.delegate->createGuide();
    ASSERT_EQ(log->editors.size(), 1u);
    EXPECT_EQ(log->drafts, 1);
    EXPECT_EQ(shell.delegate->guides().size(), 1u);
    const auto& editor =
        static_cast<const FakeGuideEditor&>(*shell.delegate->guides().begin()->second);
    EXPECT_EQ(editor.steps, QStringList({"0", "1", "2"}));
    // The guides folder sits beside the store's.
    EXPECT_EQ(root, QString("/nonexistent/Guides"));
}

TEST_F(Guides, NoShotsTooManyShotsOrAComposingEditorMakeNoGuide) {
    shell.delegate->createGuide();
    openShots(65);
    shell.delegate->createGuide();
    EXPECT_TRUE(log->editors.empty());

    shell.workspace->open.resize(3);
    shell.workspace->composing.insert(shell.workspace->open[1]->document().id);
    shell.delegate->createGuide();
    EXPECT_TRUE(log->editors.empty());
    // The later shot was never settled.
    EXPECT_EQ(shell.workspace->settled.size(), 2u);
}

TEST_F(Guides, AShotTheGuideRefusesShowsTheFailureAndOpensNothing) {
    openShots(2);
    shell.delegate->createGuide();
    ASSERT_EQ(log->editors.size(), 1u);
    guides->stepLimit = 1;
    shell.delegate->createGuide();
    EXPECT_EQ(log->editors.size(), 1u);
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].startsWith(L10n::guideCapacity()));
}

TEST_F(Guides, ASeventeenthEditorIsRefused) {
    openShots(1);
    for (int index = 0; index < 17; ++index)
        shell.delegate->createGuide();
    EXPECT_EQ(shell.delegate->guides().size(), 16u);
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].startsWith(L10n::guideCapacity()));
}

TEST_F(Guides, OnlyTheDraftsOwnFileKeepsItsGuidesIdentity) {
    const QUuid id = QUuid::createUuid();
    const QString draft = root + "/" + GuideDrafts::fileName(id);
    const QString olderCopy = root + "/Older copy.captureguide";
    const QString elsewhere = "/home/u/Desktop/" + GuideDrafts::fileName(id);
    guides->packages = {{draft, id}, {olderCopy, id}, {elsewhere, id}};

    shell.delegate->importGuide(draft);
    waitForImports();
    ASSERT_EQ(log->editors.size(), 1u);
    EXPECT_EQ(log->editors[0], id);

    // An older copy in the same folder opens as a guide of its own: the draft is not replaced.
    shell.delegate->importGuide(olderCopy);
    shell.delegate->importGuide(elsewhere);
    shell.delegate->importGuide(elsewhere);
    waitForImports();
    ASSERT_EQ(log->editors.size(), 4u);
    const std::set<QUuid> ids(log->editors.begin(), log->editors.end());
    EXPECT_EQ(ids.size(), 4u);

    // The draft again brings its editor forward.
    shell.delegate->importGuide(draft);
    waitForImports();
    EXPECT_EQ(log->editors.size(), 4u);
    EXPECT_EQ(log->raises, 5);
}

TEST_F(Guides, AFifthQueuedImportIsIgnoredAndFailuresAreShown) {
    guides->holdReads = true;
    for (int index = 0; index < 5; ++index)
        shell.delegate->importGuide(QString("/missing/%1.captureguide").arg(index));
    EXPECT_EQ(shell.delegate->pendingGuideImports(), 4u);
    guides->holdReads = false;
    waitForImports();
    EXPECT_EQ(shell.alerts.size(), 4);
    EXPECT_TRUE(shell.alerts[0].startsWith(L10n::guideInvalid()));
}

TEST_F(Guides, QuittingWaitsForImportsStoresThemAsDraftsAndReportsTheirFailures) {
    const QUuid id = QUuid::createUuid();
    guides->packages = {{"/home/u/guide.captureguide", id},
                        {"/home/u/second.captureguide", QUuid::createUuid()}};
    guides->holdReads = true;
    shell.delegate->importGuide("/home/u/guide.captureguide");
    shell.delegate->importGuide("/home/u/second.captureguide");
    shell.delegate->importGuide("/home/u/missing.captureguide");
    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    // No new import starts once quitting has begun.
    shell.delegate->importGuide("/home/u/guide.captureguide");
    EXPECT_EQ(shell.delegate->pendingGuideImports(), 3u);
    guides->holdReads = false;
    QElapsedTimer timer;
    timer.start();
    runUntil([&] { return !shell.terminationReplies.empty() || timer.elapsed() > 3'000; });

    EXPECT_TRUE(log->editors.empty());
    EXPECT_EQ(log->submitted.size(), 2u);
    // One alert lists the failed import; going back forgets the failures.
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].contains(L10n::guideInvalid()));
    EXPECT_EQ(shell.terminationReplies, std::vector<bool>({false}));
    EXPECT_TRUE(shell.delegate->guideImportFailures().isEmpty());
}

TEST_F(Guides, AGuideThatCannotBeWrittenYetKeepsTheApplicationRunning) {
    openShots(1);
    shell.delegate->createGuide();
    ASSERT_EQ(shell.delegate->guides().size(), 1u);
    log->guidesQuit = false;
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::cancel);
    EXPECT_EQ(log->quitChecks, 1);
    // Once it can, the quit goes on.
    log->guidesQuit = true;
    EXPECT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    EXPECT_EQ(log->quitChecks, 2);
}

TEST_F(Guides, GuideAndProjectPackagesOpenAsWhatTheyAre) {
    const QUuid id = QUuid::createUuid();
    guides->packages = {{"/home/u/a.captureguide", id}};
    shell.delegate->importImage(QUrl::fromLocalFile("/home/u/a.captureguide"), std::nullopt,
                                nullptr);
    waitForImports();
    EXPECT_EQ(log->editors.size(), 1u);
    EXPECT_TRUE(shell.workspace->presented.empty());
}

TEST(Projects, ARefusedImportShowsTheInvalidProjectAlert) {
    struct FakeProjects final : ShellProjects {
        bool accepts = true;
        std::vector<QString> opened;
        std::function<void(Outcome)> completion;
        bool open(const QString& path, std::function<bool()>,
                  std::function<void(Outcome)> done) override {
            if (!accepts)
                return false;
            opened.push_back(path);
            completion = std::move(done);
            return true;
        }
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
    shell.delegate->importImage(QUrl::fromLocalFile("/home/u/p.vistrel"), std::nullopt, nullptr);
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->opened, std::vector<QString>({"/home/u/p.vistrel"}));
    projects->completion({std::nullopt, L10n::projectFuture()});
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].startsWith(L10n::projectFuture()));
    // A cancelled import says nothing.
    projects->completion({std::nullopt, std::nullopt});
    EXPECT_EQ(shell.alerts.size(), 1);

    projects->accepts = false;
    shell.delegate->importProject("/home/u/q.vistrel");
    ASSERT_EQ(shell.alerts.size(), 2);
    EXPECT_TRUE(shell.alerts[1].startsWith(L10n::projectInvalid()));
}
