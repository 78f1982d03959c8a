#include "App/Recording/ClipSystemFiles.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

struct ClipSystemFilesTests : ::testing::Test {
    QTemporaryDir folder;
    QString staging = folder.path() + "/ClipStaging/5F0C6E2A-9B1D-4C3E-8F7A-0123456789AB.mp4";
    ClipSystemFiles files;

    static Json state(int pending) {
        Json json = Json::object();
        json["schemaVersion"] = 1;
        json["sessionID"] = "5F0C6E2A-9B1D-4C3E-8F7A-0123456789AB";
        json["disposition"] = "quarantined";
        json["pendingOperations"] = pending;
        json["handoffStarted"] = false;
        json["fileClosed"] = true;
        json["captureStopConfirmed"] = false;
        return json;
    }
    static QByteArray bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& path, const QByteArray& content) {
        ASSERT_TRUE(FileIO::writeAtomically(path, content));
    }
};

TEST_F(ClipSystemFilesTests, MarkersAreCompactWithSortedKeysAndCreateTheirFolder) {
    files.mark(staging, false, state(2));
    EXPECT_EQ(
        bytes(staging + ".quarantine.json"),
        QByteArray(R"({"captureStopConfirmed":false,"disposition":"quarantined",)"
                   R"("fileClosed":true,"handoffStarted":false,"pendingOperations":2,)"
                   R"("schemaVersion":1,"sessionID":"5F0C6E2A-9B1D-4C3E-8F7A-0123456789AB"})"));
    files.mark(staging, false, state(0));
    EXPECT_TRUE(bytes(staging + ".quarantine.json").contains("\"pendingOperations\":0"));
    files.mark(staging, true, state(0));
    EXPECT_TRUE(QFileInfo::exists(staging + ".cancelled"));
    EXPECT_TRUE(QFileInfo::exists(staging + ".quarantine.json"));
}

TEST_F(ClipSystemFilesTests, RemoveClosedTakesTheFileAndOnlyTheMarkersItWroteUnchanged) {
    files.mark(staging, false, state(1));
    files.mark(staging, true, state(1));
    write(staging, "movie");
    write(staging + ".cancelled", "rewritten by someone else");
    files.removeClosed(staging);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(QFileInfo::exists(staging + ".quarantine.json"));
    EXPECT_EQ(bytes(staging + ".cancelled"), QByteArray("rewritten by someone else"));
}

TEST_F(ClipSystemFilesTests, RemoveClosedWithoutTheStagingFileStillTakesOwnedMarkers) {
    files.mark(staging, true, state(0));
    files.removeClosed(staging);
    EXPECT_FALSE(QFileInfo::exists(staging + ".cancelled"));
}

TEST_F(ClipSystemFilesTests, AMarkerThisStoreNeverWroteStays) {
    ClipSystemFiles other;
    other.mark(staging, false, state(0));
    const QByteArray written = bytes(staging + ".quarantine.json");
    files.removeClosed(staging);
    EXPECT_EQ(bytes(staging + ".quarantine.json"), written);
}

} // namespace
} // namespace vistrel
