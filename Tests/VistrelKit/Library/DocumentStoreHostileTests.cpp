// The store under a hostile file system: links, special files, unreadable folders and what a
// kill leaves behind.

#include "VistrelKit/Library/LibraryFixtures.h"

#include "Support/UnprivilegedUser.h"
#include "VistrelKit/Foundation/FileIO.h"

#include <QDirIterator>

#include <map>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace vistrel {
namespace {

using testing::fileBytes;
using testing::shotOf;
using testing::writeFile;

class DocumentStoreHostileTests : public testing::StoreFixture {
protected:
    // A file outside the library, with bytes that must survive.
    QString outsideFile(const QString& name) {
        QDir().mkpath(outside());
        const QString path = outside() + QLatin1Char('/') + name;
        writeFile(path, "outside " + name.toUtf8());
        return path;
    }
    QString outside() const { return m_folder.path() + QStringLiteral("/Outside"); }

    static void link(const QString& target, const QString& at) {
        QFile::remove(at);
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
    }

    // Every file under the outside folder with its bytes.
    std::map<QString, QByteArray> outsideContents() const {
        std::map<QString, QByteArray> contents;
        QDirIterator files(outside(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            contents.emplace(path, fileBytes(path));
        }
        return contents;
    }

    // Sets a file's modification time an hour back, as if written before this process.
    static void age(const QString& path) {
        const timeval old[2] = {{::time(nullptr) - 3'600, 0}, {::time(nullptr) - 3'600, 0}};
        ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), old), 0) << path.toStdString();
    }

    DocumentStore::DebrisCleared clearDebris() {
        return runUntilComplete(m_store->clearDebris()).value();
    }
};

TEST_F(DocumentStoreHostileTests, NothingOutsideTheLibraryIsWrittenThroughLinks) {
    // A link in place of each file of a stored shot.
    std::vector<ShotDocument> linkedFiles;
    for (const char* name :
         {"document.json", "document.previous.json", "source.png", "text.json", "tags.json"}) {
        ShotDocument document = shotOf();
        store(document);
        store(edited(document, "Second"));
        link(outsideFile(name), file(document, name));
        linkedFiles.push_back(edited(edited(document, "Second"), "Third"));
    }
    // A link in place of a shot folder, and of its assets folder.
    const ShotDocument linkedFolder = shotOf();
    QDir().mkpath(outside() + "/folder");
    outsideFile("folder/document.json");
    link(outside() + "/folder", folder(linkedFolder));
    const ShotDocument linkedAssets = shotOf();
    store(linkedAssets);
    QDir().mkpath(outside() + "/assets");
    outsideFile("assets/kept.png");
    link(outside() + "/assets", file(linkedAssets, "assets"));
    const auto before = outsideContents();

    for (const ShotDocument& document : linkedFiles)
        EXPECT_TRUE(runUntilComplete(m_store->checkpoint(snapshotOf(document))));
    EXPECT_FALSE(runUntilComplete(m_store->checkpoint(snapshotOf(linkedFolder))));
    EXPECT_TRUE(runUntilComplete(m_store->checkpoint(edited(linkedAssets, "Renamed"))));
    // Tags are never written while a link stands where they belong.
    EXPECT_FALSE(runUntilComplete(m_store->setTags(linkedFiles[4].id, {"tag"})));

    // A link where a manifest or the source belongs is damage: the other copy answers, and the
    // next write puts a real file in the link's place.
    for (const ShotDocument& document : linkedFiles) {
        const auto read = runUntilComplete(m_store->metadata(document.id));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->title, "Third");
        EXPECT_TRUE(runUntilComplete(m_store->load(document.id)));
    }
    const QStringList replaced{"document.json", "document.previous.json", "source.png"};
    for (qsizetype index = 0; index < replaced.size(); ++index)
        EXPECT_FALSE(QFileInfo(file(linkedFiles[index], replaced[index])).isSymLink())
            << replaced[index].toStdString();
    EXPECT_FALSE(runUntilComplete(m_store->metadata(linkedFolder.id)));

    ASSERT_TRUE(
        runUntilComplete(m_store->maintain({}, 0, 0, QDateTime::currentDateTimeUtc().addDays(30))));
    clearDebris();
    EXPECT_EQ(outsideContents(), before);
}

TEST_F(DocumentStoreHostileTests, SpecialFilesInAShotAreRefusedAtOnce) {
    const ShotDocument document = shotOf();
    store(document);
    QFile::remove(file(document, "source.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(document, "source.png")).constData(), 0600), 0);
    // Would wait for a writer for ever if the open blocked.
    EXPECT_FALSE(runUntilComplete(m_store->load(document.id)));
    EXPECT_FALSE(runUntilComplete(m_store->thumbnail(document.id)));
}

TEST_F(DocumentStoreHostileTests, AnUnreadableShotFolderIsCountedAndRetentionGoesOn) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ShotDocument old = shotOf();
    old.modifiedAt = now.addDays(-10);
    store(old);
    const ShotDocument locked = shotOf();
    store(locked);
    // Reachable for the unprivileged user, except the one folder.
    for (QString path = root(); path.startsWith(m_folder.path()); path = QFileInfo(path).path())
        ::chmod(QFile::encodeName(path).constData(), 0777);
    ::chmod(QFile::encodeName(folder(old)).constData(), 0777);
    ::chmod(QFile::encodeName(file(old, "document.json")).constData(), 0666);
    ::chmod(QFile::encodeName(folder(locked)).constData(), 0000);

    StorageReport report;
    {
        const testing::UnprivilegedUser user;
        if (!user.isActive())
            GTEST_SKIP() << "cannot act as another user";
        report =
            runUntilComplete(m_store->maintain({}, 7, StorageReport::defaultLimit, now)).value();
        QFile::remove(file(old, "document.previous.json"));
        QFile::remove(file(old, "document.json"));
    }
    ::chmod(QFile::encodeName(folder(locked)).constData(), 0700);
    EXPECT_EQ(report.movedToTrash, 1);
    EXPECT_EQ(report.unreadableItems, 1);
}

TEST_F(DocumentStoreHostileTests, DebrisOfAKillIsClearedAndASeenShotIsKept) {
    // A shot whose manifest never reached the disk, with a whole source: adopted.
    const ShotDocument seen = shotOf({40, 30});
    store(seen);
    QFile::remove(file(seen, "document.json"));
    age(folder(seen));
    // A folder whose source was cut off midway: removed.
    const ShotDocument cut = shotOf();
    store(cut);
    QFile::remove(file(cut, "document.json"));
    const QByteArray source = fileBytes(file(cut, "source.png"));
    writeFile(file(cut, "source.png"), source.first(source.size() / 2));
    age(folder(cut));
    // Temporaries of an earlier process go; one of this process stays.
    const ShotDocument kept = shotOf();
    store(kept);
    const QString oldTemporary = file(kept, FileIO::temporaryName());
    writeFile(oldTemporary, "half");
    age(oldTemporary);
    const QString newTemporary = file(kept, FileIO::temporaryName());
    writeFile(newTemporary, "in flight");
    // A folder made by this process and not yet written stays too.
    const ShotDocument starting = shotOf();
    QDir().mkpath(folder(starting));

    EXPECT_EQ(clearDebris(), (DocumentStore::DebrisCleared{
                                 .removedTemporaries = 1, .adoptedShots = 1, .removedFolders = 1}));
    const auto adopted = runUntilComplete(m_store->metadata(seen.id));
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->pixelSize, seen.pixelSize);
    EXPECT_TRUE(runUntilComplete(m_store->load(seen.id)));
    EXPECT_FALSE(QFileInfo::exists(folder(cut)));
    EXPECT_FALSE(QFileInfo::exists(oldTemporary));
    EXPECT_TRUE(QFileInfo::exists(newTemporary));
    EXPECT_TRUE(QFileInfo::exists(folder(starting)));
    EXPECT_EQ(clearDebris(), DocumentStore::DebrisCleared{});
}

// A kill inside the first write of a shot leaves its folder with a temporary in it; removing
// the temporary must not make the folder pass for one this process is writing.
TEST_F(DocumentStoreHostileTests, AFolderCutOffInItsFirstWriteIsClearedAtOnce) {
    // Killed while writing the source: nothing else in the folder.
    const ShotDocument unwritten = shotOf();
    QDir().mkpath(folder(unwritten));
    const QString halfSource = file(unwritten, FileIO::temporaryName());
    writeFile(halfSource, "half a source");
    age(halfSource);
    age(folder(unwritten));
    // Killed while writing the first manifest, after a whole source.
    const ShotDocument seen = shotOf({40, 30});
    store(seen);
    QFile::remove(file(seen, "document.json"));
    const QString halfManifest = file(seen, FileIO::temporaryName());
    writeFile(halfManifest, "{\"id\":");
    age(halfManifest);
    age(folder(seen));

    EXPECT_EQ(clearDebris(), (DocumentStore::DebrisCleared{
                                 .removedTemporaries = 2, .adoptedShots = 1, .removedFolders = 1}));
    EXPECT_FALSE(QFileInfo::exists(folder(unwritten)));
    EXPECT_FALSE(QFileInfo::exists(halfManifest));
    EXPECT_TRUE(runUntilComplete(m_store->load(seen.id)));
}

} // namespace
} // namespace vistrel
