#include "App/Updates/SoftwareUpdater.h"

#include "App/Updates/LoopbackUpdateServer.h"
#include "App/Updates/RecordingUpdateUserDriver.h"
#include "App/Updates/UpdaterDelegate.h"
#include "Platform/Network/UpdateTransportModule.h"
#include "Support/EventWait.h"
#include "Support/UpdateArchiveFixture.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

class QuietDelegate final : public UpdaterDelegate {
public:
    int sessionsFinished = 0;
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem&,
                                                              bool) const override {
        return false;
    }
    void standardUserDriverWillHandleShowingUpdate(bool, const UpdateItem&, UpdateState) override {}
    void standardUserDriverDidReceiveUserAttention(const UpdateItem&) override {}
    void standardUserDriverWillFinishUpdateSession() override { ++sessionsFinished; }
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct UpdaterFixture {
    LoopbackUpdateServer server;
    SigningKey key;
    QTemporaryDir root;
    QTemporaryDir packageRecords;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    RecordingUpdateUserDriver driver;
    QuietDelegate delegate;
    int terminationRequests = 0;
    std::optional<QString> relaunched;
    std::unique_ptr<SoftwareUpdater> updater;

    // The installation, one level inside the temporary folder: "../x" would land beside it.
    QString prefix(const QString& path = {}) const {
        return root.filePath(path.isEmpty() ? QStringLiteral("prefix") : "prefix/" + path);
    }

    UpdaterFixture() {
        writeFile(prefix("bin/vistrel"), "old program");
        QFile::setPermissions(prefix("bin/vistrel"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(prefix("share/vistrel"));
        (void)defaults->set(QStringLiteral("updates.automaticChecks"), false);
    }

    QByteArray archive() const {
        return gzip(
            tar({{"bin/vistrel", "new program", '0', 0755}, {"share/vistrel/notes.txt", "notes"}}));
    }

    // Serves the feed of a build-2 update over `served`, announcing `length` bytes signed as
    // `signedBytes`.
    void offer(const QByteArray& served, std::optional<qint64> length = {},
               std::optional<QByteArray> signedBytes = {}) {
        server.files["vistrel-2.tar.gz"] = served;
        server.files["update.json"] =
            "{\"version\": 1, \"update\": {\"version\": \"2.0\", \"build\": 2, \"archive\": "
            "\"vistrel-2.tar.gz\", \"length\": " +
            QByteArray::number(length.value_or(served.size())) + ", \"signature\": \"" +
            key.sign(signedBytes.value_or(served)).toBase64() + "\"}}";
    }

    void start() {
        SoftwareUpdater::Environment environment;
        environment.defaults = defaults.get();
        environment.configuration = [this]() -> Result<UpdaterConfiguration, UpdateFailure> {
            return UpdaterConfiguration{server.url("update.json"), key.publicKey, 1, "1.0"};
        };
        environment.makeTransport = [this] {
            return UpdateTransportModule::make(server.authority());
        };
        environment.installation = UpdateInstallation(prefix(), packageRecords.path());
        environment.requestTermination = [this] { ++terminationRequests; };
        environment.relaunchAfterQuit = [this](const QString& program) { relaunched = program; };
        environment.clock = &MonotonicClock::shared();
        updater = std::make_unique<SoftwareUpdater>(driver, delegate, std::move(environment));
        ASSERT_TRUE(updater->start());
    }

    bool hasStagingLeft() const {
        return !QDir(prefix())
                    .entryList({".vistrel-update-*"}, QDir::Dirs | QDir::Hidden)
                    .isEmpty();
    }
};

} // namespace

TEST(SoftwareUpdaterTests, InstallsASignedUpdateFromTheLoopbackFeedAfterTheQuit) {
    UpdaterFixture fixture;
    ASSERT_TRUE(fixture.server.isReady());
    fixture.offer(fixture.archive());
    fixture.start();
    fixture.updater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return bool(fixture.driver.foundReply); }));
    EXPECT_EQ(fixture.driver.found->version, QStringLiteral("2.0"));
    EXPECT_FALSE(fixture.driver.found->informationOnly);
    fixture.driver.foundReply(UpdateChoice::install);
    ASSERT_TRUE(waitFor([&] { return bool(fixture.driver.readyReply); }));
    EXPECT_EQ(fixture.driver.stages, (QStringList{"checking", "found", "download", "length", "data",
                                                  "extracting", "extracted", "ready"}));
    // Nothing is installed before the quit.
    EXPECT_EQ(readFile(fixture.prefix("bin/vistrel")), "old program");
    fixture.driver.readyReply(UpdateChoice::install);
    ASSERT_TRUE(waitFor([&] { return fixture.driver.stages.back() == u"installing"; }));
    EXPECT_EQ(fixture.terminationRequests, 1);
    fixture.driver.retryTermination();
    EXPECT_EQ(fixture.terminationRequests, 2);

    fixture.updater->applicationWillQuit();
    EXPECT_EQ(readFile(fixture.prefix("bin/vistrel")), "new program");
    EXPECT_EQ(readFile(fixture.prefix("share/vistrel/notes.txt")), "notes");
    EXPECT_TRUE(QFileInfo(fixture.prefix("bin/vistrel")).isExecutable());
    EXPECT_EQ(fixture.relaunched, fixture.prefix("bin/vistrel"));
    EXPECT_FALSE(fixture.hasStagingLeft());
}

TEST(SoftwareUpdaterTests, RefusedArchivesInstallNothing) {
    const vistrel::testing::SigningKey stranger;
    const struct {
        const char* name;
        std::function<void(UpdaterFixture&)> offer;
        UpdateFailure failure;
    } cases[] = {
        {"bad signature",
         [](UpdaterFixture& f) { f.offer(f.archive(), {}, f.archive() + "other"); },
         UpdateFailure::signatureInvalid},
        {"truncated archive",
         [](UpdaterFixture& f) {
             const QByteArray whole = f.archive();
             f.offer(whole.first(whole.size() / 2), whole.size(), whole);
         },
         UpdateFailure::sizeMismatch},
        {"signed truncated archive", [](UpdaterFixture& f) { f.offer(f.archive().chopped(8)); },
         UpdateFailure::archiveInvalid},
        {"entry ../x",
         [](UpdaterFixture& f) {
             f.offer(gzip(tar({{"bin/vistrel", "new", '0', 0755}, {"../x", "outside"}})));
         },
         UpdateFailure::unsafePath},
        {"longer than announced",
         [](UpdaterFixture& f) { f.offer(f.archive(), f.archive().size() - 1); },
         UpdateFailure::sizeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterFixture fixture;
        c.offer(fixture);
        fixture.start();
        fixture.updater->checkForUpdates();
        ASSERT_TRUE(waitFor([&] { return bool(fixture.driver.foundReply); }));
        fixture.driver.foundReply(UpdateChoice::install);
        ASSERT_TRUE(waitFor([&] { return fixture.driver.error.has_value(); }));
        EXPECT_EQ(*fixture.driver.error, c.failure);
        EXPECT_FALSE(fixture.driver.stages.contains(u"ready"));
        EXPECT_FALSE(fixture.updater->isSessionInProgress());
        fixture.updater->applicationWillQuit();
        EXPECT_EQ(readFile(fixture.prefix("bin/vistrel")), "old program");
        EXPECT_FALSE(QFileInfo::exists(fixture.root.filePath("x")));
        EXPECT_FALSE(fixture.hasStagingLeft());
        EXPECT_FALSE(fixture.relaunched);
    }
}

TEST(SoftwareUpdaterTests, PackagedInstallationOnlyHearsOfTheUpdate) {
    UpdaterFixture fixture;
    fixture.offer(fixture.archive());
    writeFile(fixture.packageRecords.filePath("vistrel.list"),
              "/.\n" + QFileInfo(fixture.prefix("bin/vistrel")).canonicalFilePath().toUtf8() +
                  "\n");
    fixture.start();
    fixture.updater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return bool(fixture.driver.foundReply); }));
    EXPECT_TRUE(fixture.driver.found->informationOnly);
    fixture.driver.foundReply(UpdateChoice::install);
    ASSERT_TRUE(waitFor([&] { return !fixture.updater->isSessionInProgress(); }));
    EXPECT_FALSE(fixture.driver.stages.contains(u"download"));
}

TEST(SoftwareUpdaterTests, FeedProblemsShowTheErrorWindow) {
    UpdaterFixture fixture;
    fixture.server.files["update.json"] = "{\"version\": 1";
    fixture.start();
    fixture.updater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return fixture.driver.error.has_value(); }));
    EXPECT_EQ(*fixture.driver.error, UpdateFailure::feedInvalid);

    fixture.driver.error.reset();
    fixture.server.files.remove("update.json");
    fixture.updater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return fixture.driver.error.has_value(); }));
    EXPECT_EQ(*fixture.driver.error, UpdateFailure::unreachable);
}

TEST(SoftwareUpdaterTests, NoNewerBuildIsUpToDate) {
    UpdaterFixture fixture;
    fixture.server.files["update.json"] =
        "{\"version\": 1, \"update\": {\"version\": \"1.0\", \"build\": 1, \"informationOnly\": "
        "true}}";
    fixture.start();
    fixture.updater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return fixture.driver.stages.contains(u"notFound"); }));
    fixture.driver.acknowledgement();
    ASSERT_TRUE(waitFor([&] { return !fixture.updater->isSessionInProgress(); }));
    EXPECT_TRUE(fixture.updater->canCheckForUpdates());
}

TEST(SoftwareUpdaterTests, AsksOnceWhetherToCheckByItself) {
    for (const bool allowed : {true, false}) {
        UpdaterFixture fixture;
        (void)fixture.defaults->remove(QStringLiteral("updates.automaticChecks"));
        fixture.start();
        ASSERT_EQ(fixture.driver.stages, QStringList{"permission"});
        fixture.driver.permissionReply(allowed);
        EXPECT_EQ(fixture.defaults->boolValue(QStringLiteral("updates.automaticChecks")), allowed);
        // The answer is kept: the next start asks nothing.
        fixture.driver.stages.clear();
        fixture.start();
        EXPECT_TRUE(fixture.driver.stages.isEmpty());
    }
}
