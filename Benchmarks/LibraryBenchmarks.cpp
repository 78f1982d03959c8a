// The library's store and search index on real files, each beside the cost it is measured
// against: a search beside a raw SQLite LIKE scan of the same rows, a listing beside reading
// the manifests' bytes, a checkpoint beside two atomic writes of its manifest.

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Library/LocalSearchIndex.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace vistrel;

namespace {

constexpr int indexedShots = 100'000;
constexpr int listedShots = 10'000;

QTemporaryDir& scratch() {
    static QTemporaryDir folder;
    return folder;
}

// 100,000 records; one in a hundred holds the word searched for.
std::shared_ptr<LocalSearchIndex> filledIndex() {
    static const std::shared_ptr<LocalSearchIndex> index = [] {
        const auto made =
            LocalSearchIndex::recovering(scratch().path() + "/LibrarySearch.sqlite").value();
        const auto snapshot = runUntilComplete(made->beginSnapshot()).value();
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        for (int item = 0; item < indexedShots; ++item) {
            const LibrarySearchRecord record{
                .id = QUuid::createUuid(),
                .kind = item % 7 ? LibraryMediaKind::image : LibraryMediaKind::clip,
                .title = QStringLiteral("Screenshot %1 of the quarterly report").arg(item),
                .modifiedAt = start.addSecs(item * 37),
                .createdAt = start.addSecs(item * 31),
                .tags = {QStringLiteral("work"), QStringLiteral("project %1").arg(item % 40)},
                .body =
                    QStringLiteral("Recognised text of shot %1 with words %2")
                        .arg(item)
                        .arg(item % 100 ? QStringLiteral("ordinary") : QStringLiteral("needle")),
            };
            (void)runUntilComplete(made->append(record, snapshot));
        }
        (void)runUntilComplete(made->finishSnapshot(snapshot));
        return made;
    }();
    return index;
}

void searchIndex(benchmark::State& state) {
    const auto index = filledIndex();
    for (auto _ : state) {
        const auto hits = runUntilComplete(index->search("Needle", LocalSearchIndex::maximumLimit));
        if (hits->size() != indexedShots / 100)
            state.SkipWithError("unexpected hit count");
    }
}
BENCHMARK(searchIndex)->Unit(benchmark::kMillisecond);

// The yardstick: the same rows scanned by SQLite alone, no folding, binding or progress handler
// of ours.
void rawLikeScan(benchmark::State& state) {
    const auto index = filledIndex();
    const QString generation = runUntilComplete(index->activeGeneration());
    sqlite3* database = nullptr;
    sqlite3_open_v2(QFile::encodeName(scratch().path() + "/LibrarySearch.sqlite").constData(),
                    &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database,
                       "SELECT id,kind FROM entries WHERE generation=?1 AND (title LIKE ?2 OR "
                       "tags LIKE ?2 OR body LIKE ?2) ORDER BY modified DESC,id LIMIT 100000",
                       -1, &statement, nullptr);
    const QByteArray generationText = generation.toUtf8();
    for (auto _ : state) {
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, generationText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, "%needle%", -1, SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            ++rows;
        }
        if (rows != indexedShots / 100)
            state.SkipWithError("unexpected row count");
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(database);
}
BENCHMARK(rawLikeScan)->Unit(benchmark::kMillisecond);

ShotDocument documentWith(int annotationCount) {
    ShotDocument document =
        ShotDocument::make(QUuid::createUuid(), QStringLiteral("Benchmark"), PixelSize{640, 480});
    for (int index = 0; index < annotationCount; ++index) {
        Annotation arrow(AnnotationKind::arrow);
        arrow.points = {{double(index % 600), 10}, {double(index % 600) + 20, 300}};
        arrow.lineWidth = 4;
        arrow.fontSize = 18;
        document.edits.annotations.push_back(arrow);
    }
    document.schemaVersion = document.requiredSchemaVersion();
    return document;
}

// 10,000 shot folders, written as plain files to keep the set-up short.
QString listedLibrary() {
    static const QString root = [] {
        const QString path = scratch().path() + "/Listed/Documents";
        QDir().mkpath(path);
        const QByteArray png = [] {
            QImage image(640, 480, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return ImageAsset::pngData(image).value();
        }();
        for (int item = 0; item < listedShots; ++item) {
            const ShotDocument document = documentWith(item % 5);
            const QString folder =
                path + "/" + document.id.toString(QUuid::WithoutBraces).toUpper();
            QDir().mkdir(folder);
            (void)FileIO::writeNew(folder + "/document.json",
                                   JsonText::serialize(Json(document.toJson())).value());
            (void)FileIO::writeNew(folder + "/source.png", png);
        }
        return path;
    }();
    return root;
}

void listLibrary(benchmark::State& state) {
    const auto store = DocumentStore::make(listedLibrary()).value();
    for (auto _ : state) {
        const auto listed = runUntilComplete(store->list(DocumentStore::Trash::included));
        if (listed->size() != listedShots) {
            state.SkipWithError("unexpected listing");
            break;
        }
    }
}
BENCHMARK(listLibrary)->Unit(benchmark::kMillisecond);

// The yardstick: reading every manifest's bytes, nothing decoded.
void readManifestBytes(benchmark::State& state) {
    const QString root = listedLibrary();
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (auto _ : state)
        for (const QString& folder : folders)
            benchmark::DoNotOptimize(
                FileIO::readBounded(root + "/" + folder + "/document.json", 1 << 27));
}
BENCHMARK(readManifestBytes)->Unit(benchmark::kMillisecond);

void checkpointEditedShot(benchmark::State& state) {
    const auto store = DocumentStore::make(scratch().path() + "/Checkpoints").value();
    ShotDocument document = documentWith(500);
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    const auto asset = ImageAsset::fromImage(image, document.id).value();
    for (auto _ : state) {
        document.recordChange();
        document.edits.annotations.front().points.front().x = double(document.revision % 600);
        const auto stored = runUntilComplete(
            store->checkpoint(RenderSnapshot(asset, document, DocumentAssets::empty())));
        if (!stored) {
            state.SkipWithError("checkpoint failed");
            break;
        }
    }
}
BENCHMARK(checkpointEditedShot)->Unit(benchmark::kMillisecond);

// The yardstick: the two durable writes a checkpoint cannot do without.
void writeManifestTwice(benchmark::State& state) {
    const QString folder = scratch().path() + "/Writes";
    QDir().mkpath(folder);
    const QByteArray bytes = JsonText::serialize(Json(documentWith(500).toJson())).value();
    for (auto _ : state) {
        (void)FileIO::writeAtomically(folder + "/document.previous.json", bytes);
        (void)FileIO::writeAtomically(folder + "/document.json", bytes);
    }
}
BENCHMARK(writeManifestTwice)->Unit(benchmark::kMillisecond);

} // namespace
