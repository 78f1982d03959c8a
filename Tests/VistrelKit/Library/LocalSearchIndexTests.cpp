#include "VistrelKit/Library/LocalSearchIndex.h"
#include "VistrelKit/Library/SearchTextFolding.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace vistrel {
namespace {

QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

LibrarySearchRecord recordOf(QString title, const char* modifiedAt = "2024-05-01T09:30:00Z",
                             QStringList tags = {}, QString body = {},
                             LibraryMediaKind kind = LibraryMediaKind::image) {
    return {.id = QUuid::createUuid(),
            .kind = kind,
            .title = std::move(title),
            .modifiedAt = utc(modifiedAt),
            .createdAt = utc("2024-01-02T03:04:05Z"),
            .tags = std::move(tags),
            .body = std::move(body)};
}

// Runs one statement on the index file through a connection of the test's own.
QString queried(const QString& path, const char* sql) {
    sqlite3* database = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    QString value;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return value;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LocalSearchIndexTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_index = LocalSearchIndex::recovering(path()).value();
    }

    QString path() const { return m_folder.path() + QStringLiteral("/LibrarySearch.sqlite"); }

    void publish(const std::vector<LibrarySearchRecord>& records) {
        const auto snapshot = runUntilComplete(m_index->beginSnapshot()).value();
        for (const LibrarySearchRecord& record : records)
            ASSERT_TRUE(runUntilComplete(m_index->append(record, snapshot)).hasValue());
        ASSERT_TRUE(runUntilComplete(m_index->finishSnapshot(snapshot)).hasValue());
    }

    std::vector<QUuid> found(const QString& query, int limit = 100'000) {
        const auto hits = runUntilComplete(m_index->search(query, limit));
        EXPECT_TRUE(hits.hasValue()) << query.toStdString();
        std::vector<QUuid> ids;
        for (const LibrarySearchHit& hit : hits.valueOr(std::vector<LibrarySearchHit>{}))
            ids.push_back(hit.id);
        return ids;
    }

    QTemporaryDir m_folder;
    std::shared_ptr<LocalSearchIndex> m_index;
};

TEST(SearchTextFoldingTests, FoldsCaseAccentsWidthAndControls) {
    const struct {
        QString text;
        QString folded;
    } cases[] = {
        {QStringLiteral("Café"), QStringLiteral("cafe")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("cafe")},
        {QStringLiteral("ＣＡＦＥ５０％"), QStringLiteral("cafe50%")},
        {QStringLiteral("ｶﾀｶﾅ"), QStringLiteral("カタカナ")},
        {QStringLiteral("Résumé"), QStringLiteral("resume")},
        {QStringLiteral("a\tb\n\nc\u200Bd"), QStringLiteral("a b  c d")},
        {QStringLiteral("한국어 ÅNGSTRÖM"), QStringLiteral("한국어 angstrom")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldedSearchText(c.text), c.folded) << c.text.toStdString();
}

TEST_F(LocalSearchIndexTests, NewIndexIsEmptyAtSchemaVersionOne) {
    EXPECT_TRUE(found("").empty());
    EXPECT_EQ(runUntilComplete(m_index->activeGeneration()), QString());
    EXPECT_EQ(queried(path(), "PRAGMA user_version"), "1");
    EXPECT_EQ(queried(path(), "PRAGMA journal_mode"), "wal");
}

TEST_F(LocalSearchIndexTests, WordsMatchFoldedTextLiterally) {
    const auto cafe = recordOf("Café menu");
    const auto wide = recordOf("ｒｅｐｏｒｔ");
    const auto percent = recordOf("Sale 50% off");
    const auto fifty = recordOf("Sale 50 off 5000");
    const auto underscore = recordOf("file a_b.png");
    const auto axb = recordOf("file axb.png");
    const auto bang = recordOf("wow! done");
    const auto body = recordOf("Plain", "2024-05-01T09:30:00Z", {}, "Recognised KOREAN 텍스트");
    publish({cafe, wide, percent, fifty, underscore, axb, bang, body});

    EXPECT_EQ(found("cafe"), std::vector{cafe.id});
    EXPECT_EQ(found("CAFÉ"), std::vector{cafe.id});
    EXPECT_EQ(found("report"), std::vector{wide.id});
    EXPECT_EQ(found("50%"), std::vector{percent.id});
    EXPECT_EQ(found("a_b"), std::vector{underscore.id});
    EXPECT_EQ(found("!"), std::vector{bang.id});
    EXPECT_EQ(found("korean 텍스트"), std::vector{body.id});
    EXPECT_TRUE(found("'); DROP TABLE entries; --").empty());
    EXPECT_EQ(found("").size(), 8u);
}

TEST_F(LocalSearchIndexTests, FiltersByKindTagAndDayEdges) {
    const auto dayStart = recordOf("one", "2024-05-01T00:00:00Z", {"Work", "Home"});
    const auto dayBefore = recordOf("two", "2024-04-30T23:59:59Z", {"homework"});
    const auto clip = recordOf("three", "2024-05-02T12:00:00Z", {}, {}, LibraryMediaKind::clip);
    publish({dayStart, dayBefore, clip});

    EXPECT_EQ(found("after:2024-05-01"), (std::vector{clip.id, dayStart.id}));
    EXPECT_EQ(found("before:2024-05-01"), std::vector{dayBefore.id});
    EXPECT_EQ(found("AFTER:2024-05-01 before:2024-05-02"), std::vector{dayStart.id});
    EXPECT_TRUE(found("after:yesterday").empty()); // an ordinary word
    EXPECT_EQ(found("type:clip"), std::vector{clip.id});
    EXPECT_EQ(found("TYPE:IMAGE"), (std::vector{dayStart.id, dayBefore.id}));
    EXPECT_TRUE(found("type:image type:clip").empty());
    EXPECT_TRUE(found("type:video").empty());
    EXPECT_EQ(found("tag:work"), (std::vector{dayStart.id, dayBefore.id}));
    EXPECT_EQ(found("tag:").size(), 3u);
    EXPECT_EQ(found("2024-04"), std::vector{dayBefore.id}); // the dates in the title column
    EXPECT_EQ(found("", 1), std::vector{clip.id});
}

TEST_F(LocalSearchIndexTests, TitleColumnHoldsFoldedTitleAndDates) {
    publish({recordOf("Résumé\tdraft\nfinal", "2024-05-01T09:30:00Z")});
    EXPECT_EQ(queried(path(), "SELECT title FROM entries"),
              "resume draft final 2024-01-02t03:04:05z 2024-05-01t09:30:00z");
}

TEST_F(LocalSearchIndexTests, LimitsOfQueriesAndRecords) {
    EXPECT_TRUE(found(QString(4'096, 'a')).empty());
    const auto refused = [&](const QString& query, int limit) {
        const auto hits = runUntilComplete(m_index->search(query, limit));
        return !hits.hasValue() && hits.error() == LocalSearchFailure::invalid();
    };
    EXPECT_TRUE(refused(QString(4'097, 'a'), 10));
    EXPECT_TRUE(refused("", 0));
    EXPECT_TRUE(refused("", 100'001));
    EXPECT_FALSE(refused(QStringList(32, "a").join(' '), 1));
    EXPECT_TRUE(refused(QStringList(33, "a").join(' '), 1));

    const auto snapshot = runUntilComplete(m_index->beginSnapshot()).value();
    const auto appended = [&](LibrarySearchRecord record) {
        return runUntilComplete(m_index->append(std::move(record), snapshot)).hasValue();
    };
    auto record = recordOf(QString(4'096, 'x'), "2024-05-01T00:00:00Z",
                           QStringList(32, QString(128, 't')), QString(2'097'152, 'b'));
    EXPECT_TRUE(appended(record));
    for (const auto& change : std::vector<std::function<void(LibrarySearchRecord&)>>{
             [](auto& r) { r.title += 'x'; }, [](auto& r) { r.tags.append("t"); },
             [](auto& r) { r.tags[0] += 't'; }, [](auto& r) { r.body += 'b'; },
             [](auto& r) { r.modifiedAt = QDateTime(); }}) {
        auto changed = record;
        change(changed);
        EXPECT_FALSE(appended(changed));
    }
    runUntilComplete(m_index->abandon(snapshot));
}

TEST_F(LocalSearchIndexTests, SearchesSeeOnlyThePublishedGeneration) {
    const auto old = recordOf("old");
    publish({old});
    const auto snapshot = runUntilComplete(m_index->beginSnapshot()).value();
    auto fresh = recordOf("fresh");
    ASSERT_TRUE(runUntilComplete(m_index->append(fresh, snapshot)).hasValue());
    fresh.title = "fresher";
    ASSERT_TRUE(runUntilComplete(m_index->append(fresh, snapshot)).hasValue());
    EXPECT_EQ(found(""), std::vector{old.id});

    ASSERT_TRUE(runUntilComplete(m_index->finishSnapshot(snapshot)).hasValue());
    EXPECT_EQ(found(""), std::vector{fresh.id});
    EXPECT_EQ(found("fresher"), std::vector{fresh.id});
    EXPECT_EQ(queried(path(), "SELECT count(*) FROM entries"), "1");
}

TEST_F(LocalSearchIndexTests, ANewerSnapshotMakesTheOlderStale) {
    const auto first = runUntilComplete(m_index->beginSnapshot()).value();
    ASSERT_TRUE(runUntilComplete(m_index->append(recordOf("lost"), first)).hasValue());
    const auto second = runUntilComplete(m_index->beginSnapshot()).value();
    EXPECT_EQ(runUntilComplete(m_index->append(recordOf("late"), first)).error(),
              LocalSearchFailure::staleSnapshot());
    EXPECT_EQ(runUntilComplete(m_index->finishSnapshot(first)).error(),
              LocalSearchFailure::staleSnapshot());
    runUntilComplete(m_index->abandon(first));
    ASSERT_TRUE(runUntilComplete(m_index->finishSnapshot(second)).hasValue());
    EXPECT_TRUE(found("").empty());
    EXPECT_EQ(runUntilComplete(m_index->activeGeneration()), second.value);
}

TEST_F(LocalSearchIndexTests, ReopeningKeepsThePublishedGeneration) {
    const auto kept = recordOf("kept");
    publish({kept});
    runUntilComplete(m_index->closeForRebuild());
    EXPECT_EQ(runUntilComplete(m_index->search("", 1)).error(), LocalSearchFailure::invalid());
    runUntilComplete(m_index->closeForRebuild());
    m_index = LocalSearchIndex::recovering(path()).value();
    EXPECT_EQ(found(""), std::vector{kept.id});
}

TEST_F(LocalSearchIndexTests, ClosingWithAPendingSnapshotLeavesNothingOfIt) {
    publish({recordOf("published")});
    const auto snapshot = runUntilComplete(m_index->beginSnapshot()).value();
    ASSERT_TRUE(runUntilComplete(m_index->append(recordOf("pending"), snapshot)).hasValue());
    runUntilComplete(m_index->closeForRebuild());
    EXPECT_EQ(queried(path(), "SELECT count(*) FROM entries"), "1");
}

TEST_F(LocalSearchIndexTests, NewerSchemaIsRefusedAndLeftAlone) {
    runUntilComplete(m_index->closeForRebuild());
    sqlite3* database = nullptr;
    sqlite3_open(QFile::encodeName(path()).constData(), &database);
    sqlite3_exec(database, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
    sqlite3_close(database);
    const auto opened = LocalSearchIndex::recovering(path());
    ASSERT_FALSE(opened.hasValue());
    EXPECT_EQ(opened.error(), LocalSearchOpenError(LocalSearchFailure::unsupportedVersion()));
    EXPECT_EQ(queried(path(), "PRAGMA user_version"), "2");
}

TEST_F(LocalSearchIndexTests, LinksAtThePathAreRefusedAndNothingIsCreatedThrough) {
    m_index.reset();
    QFile::remove(path());
    const QString target = m_folder.path() + "/elsewhere.sqlite";
    for (bool dangling : {true, false}) {
        SCOPED_TRACE(dangling);
        if (!dangling) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(target, path()));
        const auto opened = LocalSearchIndex::recovering(path());
        ASSERT_FALSE(opened.hasValue());
        EXPECT_EQ(opened.error(), LocalSearchOpenError(LocalSearchFailure::invalid()));
        EXPECT_EQ(QFileInfo(target).exists(), !dangling);
        EXPECT_TRUE(QFileInfo(path()).isSymLink());
        QFile::remove(path());
    }
}

TEST_F(LocalSearchIndexTests, DamagedFileIsQuarantinedWithItsSideFiles) {
    m_index.reset();
    QDir folder(m_folder.path());
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile file(path() + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8'192, char(0x5A)) + suffix);
    }
    const auto recovered = LocalSearchIndex::recovering(path());
    ASSERT_TRUE(recovered.hasValue());
    m_index = *recovered;
    EXPECT_TRUE(found("").empty());

    const QStringList quarantined =
        folder.entryList({"LibrarySearch.sqlite.corrupt-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(quarantined.size(), 3);
    const QString name = quarantined.first();
    EXPECT_EQ(quarantined, (QStringList{name, name + "-shm", name + "-wal"}));
    EXPECT_EQ(contentOf(folder.filePath(name + "-wal")), QByteArray(8'192, char(0x5A)) + "-wal");

    // A second recovery draws another name.
    m_index.reset();
    QFile damaged(path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(8'192, char(0x33)));
    damaged.close();
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(path() + suffix);
    ASSERT_TRUE(LocalSearchIndex::recovering(path()).hasValue());
    EXPECT_EQ(folder.entryList({"LibrarySearch.sqlite.corrupt-*"}, QDir::Files).size(), 4);
}

TEST_F(LocalSearchIndexTests, CancelledSearchThrowsAndLeavesNoHandler) {
    std::vector<LibrarySearchRecord> records;
    for (int index = 0; index < 2'000; ++index)
        records.push_back(recordOf(QStringLiteral("item %1").arg(index)));
    publish(records);
    const auto handle = spawnDetached(MainExecutor::shared(), m_index->search("item", 100'000));
    handle.cancel();
    EXPECT_THROW(runUntilComplete(handle), CancellationError);
    EXPECT_EQ(found("item").size(), 2'000u);
}

} // namespace
} // namespace vistrel
