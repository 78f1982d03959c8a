#include "App/Projects/ProjectFileOperations.h"

#include "App/Shot/ShotTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::ShotFixture;

template <class T>
struct Reported {
    std::optional<Result<T, ProjectRequestFailure>> result;
    std::function<void(Result<T, ProjectRequestFailure>)> completion() {
        return [this](Result<T, ProjectRequestFailure> value) {
            EXPECT_FALSE(result) << "reported twice";
            result = std::move(value);
        };
    }
};

class ProjectFileOperationsTests : public ::testing::Test {
protected:
    ProjectFileOperationsTests() {
        access.startAccessing = [this](const QUrl& url) {
            events.push_back("start " + url.fileName());
            return true;
        };
        access.stopAccessing = [this](const QUrl& url) {
            events.push_back("stop " + url.fileName());
        };
        operations = std::make_unique<ProjectFileOperations>(access);
    }
    ~ProjectFileOperationsTests() override {
        operations->retire();
        fixture.store->holdAccepts = fixture.store->holdTextReads = false;
        fixture.store->releaseHeldWrites();
        (void)runUntilComplete(operations->prepareToTerminate());
    }

    QUrl url(const QString& name) const {
        return QUrl::fromLocalFile(fixture.folder.filePath(name));
    }
    RenderSnapshot shot(const QString& title = "Shot") {
        return fixture.session(60, 40, title)->snapshot();
    }

    // Saves a shot as `name` and waits for it.
    void saved(const QString& name, const QString& title = "Shot") {
        Reported<ProjectPackage::Exported> report;
        ASSERT_TRUE(operations->save(shot(title), url(name), false, *fixture.workspace,
                                     report.completion()));
        runUntil([&] { return report.result.has_value(); });
        ASSERT_TRUE(*report.result) << report.result->error().message.toStdString();
    }

    Reported<QUuid>& open(const QString& name, bool presents = true) {
        imports.push_back(std::make_unique<Reported<QUuid>>());
        Reported<QUuid>& report = *imports.back();
        const QString fileName = name;
        EXPECT_TRUE(operations->open(
            url(name), *fixture.workspace, [presents] { return presents; },
            [this, &report, fileName](auto result) {
                events.push_back("done " + fileName);
                report.completion()(std::move(result));
            }));
        return report;
    }

    ShotFixture fixture;
    ProjectFileAccess access = ProjectFileAccess::system();
    std::vector<QString> events;
    std::vector<std::unique_ptr<Reported<QUuid>>> imports;
    std::unique_ptr<ProjectFileOperations> operations;
};

TEST_F(ProjectFileOperationsTests, OpenedPackageBecomesANewStoredShotInItsWindow) {
    saved("A.vistrel", "Owned");
    QSignalSpy changes(fixture.workspace.get(), &ShotWorkspace::libraryDidChange);
    Reported<QUuid>& first = open("A.vistrel");
    Reported<QUuid>& second = open("A.vistrel", false);
    runUntil([&] { return first.result && second.result; });
    const QUuid id = first.result->value();
    ASSERT_TRUE(fixture.store->snapshots.contains(id));
    EXPECT_EQ(fixture.store->snapshots.at(id).document().title, "Owned");
    ASSERT_NE(fixture.workspace->shot(id), nullptr);
    // Without leave to present, the second is stored alone; both are new shots.
    const QUuid quiet = second.result->value();
    EXPECT_NE(quiet, id);
    EXPECT_TRUE(fixture.store->snapshots.contains(quiet));
    EXPECT_EQ(fixture.workspace->shot(quiet), nullptr);
    EXPECT_EQ(changes.count(), 2);
    // One after the other: the second starts only once the first has reported.
    EXPECT_EQ(events, std::vector<QString>({"start A.vistrel", "stop A.vistrel", "start A.vistrel",
                                            "done A.vistrel", "stop A.vistrel", "start A.vistrel",
                                            "done A.vistrel", "stop A.vistrel"}));
}

TEST_F(ProjectFileOperationsTests, SeventeenthRequestOfAKindIsRefused) {
    saved("A.vistrel");
    events.clear();
    fixture.store->holdAccepts = true;
    for (std::size_t index = 0; index < ProjectFileOperations::requestLimit; ++index)
        open("A.vistrel");
    bool called = false;
    EXPECT_FALSE(operations->open(
        url("A.vistrel"), *fixture.workspace, [] { return true; }, [&](auto) { called = true; }));
    // Exports are counted apart.
    Reported<ProjectPackage::Exported> export_;
    EXPECT_TRUE(operations->save(shot(), url("B.vistrel"), false, *fixture.workspace,
                                 export_.completion()));
    runUntil([&] { return export_.result.has_value(); });
    EXPECT_TRUE(*export_.result);

    fixture.store->holdAccepts = false;
    runUntil([&] {
        fixture.store->releaseHeldWrites();
        return std::all_of(imports.begin(), imports.end(),
                           [](const auto& import) { return import->result.has_value(); });
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(operations->requestsInFlight(), 0u);
}

TEST_F(ProjectFileOperationsTests, RetiringCancelsImportsAndKeepsAcceptedExports) {
    saved("A.vistrel");
    fixture.store->holdAccepts = true;
    Reported<QUuid>& running = open("A.vistrel");
    Reported<QUuid>& waiting = open("A.vistrel");
    runUntil([&] { return !fixture.store->heldWrites.empty(); });
    QStringList outputFailures;
    fixture.workspace->onOutputFailure = [&](const QString& message) {
        outputFailures.append(message);
    };
    // A plain file where the package should go: this save fails after quitting began.
    QFile(fixture.folder.filePath("Taken.vistrel")).open(QIODevice::WriteOnly);
    Reported<ProjectPackage::Exported> failing;
    Reported<ProjectPackage::Exported> written;
    ASSERT_TRUE(operations->save(shot(), url("Taken.vistrel"), false, *fixture.workspace,
                                 failing.completion()));
    ASSERT_TRUE(operations->save(shot(), url("C.vistrel"), false, *fixture.workspace,
                                 written.completion()));
    operations->retire();
    EXPECT_FALSE(operations->open(url("A.vistrel"), *fixture.workspace, [] { return true; }, {}));
    EXPECT_FALSE(operations->save(shot(), url("D.vistrel"), false, *fixture.workspace, {}));

    fixture.store->holdAccepts = false;
    fixture.store->releaseHeldWrites();
    const QStringList failures = runUntilComplete(operations->prepareToTerminate());
    const QString invalid = errorDescription(ProjectPackageFailure::invalid);
    EXPECT_EQ(failures, QStringList{invalid});
    EXPECT_EQ(outputFailures, QStringList{invalid});
    EXPECT_TRUE(*written.result);
    EXPECT_TRUE(QFileInfo(fixture.folder.filePath("C.vistrel/manifest.json")).exists());
    // The running import was stored before it looked again; the waiting one stored nothing.
    EXPECT_TRUE(running.result && (*running.result || running.result->error().cancelled));
    ASSERT_TRUE(waiting.result && !*waiting.result);
    EXPECT_TRUE(waiting.result->error().cancelled);
    EXPECT_LE(fixture.store->snapshots.size(), 1u);
    EXPECT_EQ(fixture.workspace->shotCount(), 0);
    // A second retirement keeps what the first collected.
    operations->retire();
    EXPECT_EQ(runUntilComplete(operations->prepareToTerminate()), QStringList{invalid});
}

TEST_F(ProjectFileOperationsTests, StoredTextIsReadOnlyWhenAsked) {
    const RenderSnapshot snapshot = shot();
    for (const bool include : {false, true}) {
        SCOPED_TRACE(include);
        Reported<ProjectPackage::Exported> report;
        ASSERT_TRUE(operations->save(snapshot, url("T.vistrel"), include, *fixture.workspace,
                                     report.completion()));
        runUntil([&] { return report.result.has_value(); });
        EXPECT_TRUE(*report.result);
        EXPECT_EQ(fixture.store->textReads, include ? 1 : 0);
        QFile manifest(fixture.folder.filePath("T.vistrel/manifest.json"));
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
        EXPECT_FALSE(manifest.readAll().contains("\"text\""));
    }
}

TEST_F(ProjectFileOperationsTests, WriteThatNeverRunsIsAFailure) {
    access.coordinateReplacing = [](const QUrl&, const std::function<void(const QUrl&)>&) {
        return false;
    };
    operations = std::make_unique<ProjectFileOperations>(access);
    Reported<ProjectPackage::Exported> report;
    ASSERT_TRUE(
        operations->save(shot(), url("N.vistrel"), false, *fixture.workspace, report.completion()));
    runUntil([&] { return report.result.has_value(); });
    ASSERT_FALSE(*report.result);
    EXPECT_EQ(report.result->error().message, errorDescription(ProjectPackageFailure::invalid));
    EXPECT_FALSE(QFileInfo::exists(fixture.folder.filePath("N.vistrel")));
}

TEST_F(ProjectFileOperationsTests, PersistenceSelfCheckPasses) {
    const auto asset = ImageAsset::prepareCapture(ShotFixture::picture(80, 50)).value();
    QDir().mkpath(fixture.folder.filePath("check"));
    const auto checks = runUntilComplete(ProjectFileOperations::verifyPrivatePersistence(
        *fixture.workspace, asset, fixture.folder.filePath("check")));
    EXPECT_EQ(checks, (std::map<QString, bool>{
                          {"project_owner_import_is_durable_without_presenting_window", true},
                          {"project_owner_keeps_accepted_export_through_retirement", true}}));
}

} // namespace
} // namespace vistrel
