#include "VistrelKit/Document/ImageFileImports.h"

#include "DocumentFixtures.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Kind = ImageFileImportResult::Kind;
using LoadResult = Result<ImageAsset::Pointer, ImageFailure>;
using ImportTask = TaskHandle<ImageFileImportResult>;

QUrl fileNamed(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral("/imports/") + name);
}

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::imported:
        return QStringLiteral("imported");
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

ImageAsset::Pointer smallAsset() {
    return ImageAsset::fromSnapshotImage(QImage(3, 2, QImage::Format_ARGB32));
}

// What happened, in order: "read A" when the loader starts on A, "A imported" when A's
// completion receives its result.
using Journal = std::vector<std::string>;

// A loader whose every read waits until the test answers it. A patient read ignores
// cancellation, like a decoder that has no point to stop at.
class HeldLoader {
public:
    enum class Reads { cancellable, patient };

    explicit HeldLoader(Journal& journal, Reads reads = Reads::cancellable)
        : m_journal(journal)
        , m_reads(reads) {}

    ImageFileImports::Loader loader() {
        return [this](QUrl url) { return read(std::move(url)); };
    }

    int readCount() const { return int(m_answers.size()); }

    // Answers the n-th read once it has begun.
    void answer(int read, LoadResult result) {
        runUntil([&] { return readCount() > read && m_answers[read].isParked(); });
        m_answers[read].resume(std::move(result));
    }

private:
    Task<LoadResult> read(QUrl url) {
        m_journal.push_back("read " + url.fileName().toStdString());
        const ParkedContinuation<LoadResult> answer;
        m_answers.push_back(answer);
        if (m_reads == Reads::patient)
            co_return co_await answer;
        co_return co_await answer.untilResumedOrCancelled();
    }

    Journal& m_journal;
    const Reads m_reads;
    std::vector<ParkedContinuation<LoadResult>> m_answers;
};

Task<void> recorded(Journal& journal, QString name, ImageFileImportResult result,
                    std::optional<ParkedContinuation<>> gate) {
    journal.push_back((name + QLatin1Char(' ') + kindName(result.kind())).toStdString());
    if (gate)
        co_await *gate;
}

// Records the outcome; with a gate, returns only once the test opens it.
ImageFileImports::Completion recording(Journal& journal, QString name,
                                       std::optional<ParkedContinuation<>> gate = std::nullopt) {
    return [&journal, name, gate](ImageFileImportResult result) {
        return recorded(journal, name, std::move(result), gate);
    };
}

class ImageFileImportsTests : public ::testing::Test {
protected:
    ImportTask load(ImageFileImports& imports, const QString& name,
                    std::optional<ParkedContinuation<>> gate = std::nullopt) {
        return imports.load(fileNamed(name), recording(journal, name, std::move(gate)));
    }

    Journal journal;
};

TEST_F(ImageFileImportsTests, FilesAreReadInOrderEachAfterThePreviousCompletionReturned) {
    HeldLoader held(journal);
    ImageFileImports imports(held.loader());
    const ParkedContinuation<> firstCompletion;
    const ImageAsset::Pointer first = smallAsset();
    const ImageAsset::Pointer third = smallAsset();

    const ImportTask a = load(imports, "A", firstCompletion);
    const ImportTask b = load(imports, "B");
    const ImportTask c = load(imports, "C");
    EXPECT_EQ(imports.pendingCount(), 3);

    held.answer(0, first);
    runUntil([&] { return firstCompletion.isParked(); });
    EXPECT_EQ(held.readCount(), 1) << "B is read only after A's completion has returned";
    EXPECT_EQ(imports.pendingCount(), 3);

    firstCompletion.resume();
    EXPECT_EQ(runUntilComplete(a).asset(), first);
    EXPECT_EQ(imports.pendingCount(), 2);

    held.answer(1, failure(ImageFailure::unreadable));
    const ImageFileImportResult failed = runUntilComplete(b);
    EXPECT_EQ(failed.kind(), Kind::failed);
    EXPECT_EQ(failed.message(), errorDescription(ImageFailure::unreadable));
    EXPECT_EQ(imports.pendingCount(), 1);

    held.answer(2, third);
    EXPECT_EQ(runUntilComplete(c).asset(), third);
    EXPECT_EQ(imports.pendingCount(), 0);

    EXPECT_EQ(journal,
              Journal({"read A", "A imported", "read B", "B failed", "read C", "C imported"}));
}

TEST_F(ImageFileImportsTests, CancelPendingSupersedesRunningAndWaitingImports) {
    for (const auto reads : {HeldLoader::Reads::cancellable, HeldLoader::Reads::patient}) {
        SCOPED_TRACE(reads == HeldLoader::Reads::patient ? "read ignores cancellation"
                                                         : "read stops when cancelled");
        journal.clear();
        HeldLoader held(journal, reads);
        ImageFileImports imports(held.loader());
        const ImportTask a = load(imports, "A");
        const ImportTask b = load(imports, "B");
        runUntil([&] { return held.readCount() == 1; });

        imports.cancelPending();
        const ImportTask c = load(imports, "C");
        std::weak_ptr<ImageAsset> readAnyway;
        if (reads == HeldLoader::Reads::patient) {
            const ImageAsset::Pointer asset = smallAsset();
            readAnyway = asset;
            held.answer(0, asset);
        }
        EXPECT_EQ(runUntilComplete(a).kind(), Kind::cancelled);
        EXPECT_EQ(runUntilComplete(b).kind(), Kind::cancelled);
        EXPECT_TRUE(readAnyway.expired()) << "a superseded import keeps no asset";

        held.answer(1, smallAsset());
        EXPECT_EQ(runUntilComplete(c).kind(), Kind::imported);
        EXPECT_EQ(journal,
                  Journal({"read A", "A cancelled", "B cancelled", "read C", "C imported"}));
    }
}

TEST_F(ImageFileImportsTests, CancellingOneImportLeavesTheNextOneRunning) {
    HeldLoader held(journal);
    ImageFileImports imports(held.loader());
    const ImportTask a = load(imports, "A");
    const ImportTask b = load(imports, "B");
    runUntil([&] { return held.readCount() == 1; });

    a.cancel();
    EXPECT_EQ(runUntilComplete(a).kind(), Kind::cancelled);
    held.answer(1, smallAsset());
    EXPECT_EQ(runUntilComplete(b).kind(), Kind::imported);
    EXPECT_EQ(journal, Journal({"read A", "A cancelled", "read B", "B imported"}));
}

TEST_F(ImageFileImportsTests, TerminationStopsEveryImportUntilResumed) {
    HeldLoader held(journal, HeldLoader::Reads::patient);
    ImageFileImports imports(held.loader());
    const ImportTask a = load(imports, "A");
    const ImportTask b = load(imports, "B");
    runUntil([&] { return held.readCount() == 1; });

    const auto terminating = spawnDetached(MainExecutor::shared(), imports.prepareToTerminate());
    const ImportTask queuedMeanwhile = load(imports, "M");
    runUntil([&] { return a.isCancelled() && b.isCancelled(); });
    EXPECT_FALSE(terminating.isFinished()) << "waits for A, whose read has not ended";

    held.answer(0, smallAsset());
    runUntilComplete(terminating);
    EXPECT_EQ(a.result().kind(), Kind::cancelled);
    EXPECT_EQ(b.result().kind(), Kind::cancelled);
    EXPECT_EQ(runUntilComplete(queuedMeanwhile).kind(), Kind::cancelled);

    const ImportTask refused = load(imports, "D");
    EXPECT_EQ(runUntilComplete(refused).kind(), Kind::cancelled);
    EXPECT_EQ(imports.pendingCount(), 0);

    imports.resume();
    const ImportTask resumed = load(imports, "E");
    held.answer(1, smallAsset());
    EXPECT_EQ(runUntilComplete(resumed).kind(), Kind::imported);
    EXPECT_EQ(journal, Journal({"read A", "A cancelled", "B cancelled", "M cancelled",
                                "D cancelled", "read E", "E imported"}));
}

TEST_F(ImageFileImportsTests, ResumeSupersedesImportsWhoseFileWasAlreadyRead) {
    HeldLoader held(journal);
    ImageFileImports imports(held.loader());
    const ImportTask a = load(imports, "A");
    const ImportTask b = load(imports, "B");
    runUntil([&] { return held.readCount() == 1; });

    // A new generation cancels no task: only the epoch tells A that its result is stale.
    imports.resume();
    std::weak_ptr<ImageAsset> read;
    {
        const ImageAsset::Pointer asset = smallAsset();
        read = asset;
        held.answer(0, asset);
    }
    EXPECT_EQ(runUntilComplete(a).kind(), Kind::cancelled);
    EXPECT_EQ(runUntilComplete(b).kind(), Kind::cancelled);
    EXPECT_TRUE(read.expired());
    EXPECT_EQ(journal, Journal({"read A", "A cancelled", "B cancelled"}));
}

TEST_F(ImageFileImportsTests, NewGenerationDuringACompletionCancelsOnlyTheTaskValue) {
    HeldLoader held(journal);
    ImageFileImports imports(held.loader());
    const ParkedContinuation<> completion;
    const ImportTask a = load(imports, "A", completion);
    held.answer(0, smallAsset());
    runUntil([&] { return completion.isParked(); });

    imports.resume();
    completion.resume();
    EXPECT_EQ(runUntilComplete(a).kind(), Kind::cancelled);
    EXPECT_EQ(journal, Journal({"read A", "A imported"}));
}

Task<void> abandoningTheRest(ImageFileImports& imports, Journal& journal,
                             ImageFileImportResult result) {
    journal.push_back("A " + kindName(result.kind()).toStdString());
    imports.cancelPending();
    // This import is cancelled too now, so the completion's own waits end at once.
    co_await ParkedContinuation<>().untilResumedOrCancelled();
}

TEST_F(ImageFileImportsTests, CompletionThatCancelsItsOwnImportStillEndsIt) {
    HeldLoader held(journal);
    ImageFileImports imports(held.loader());
    const ImportTask a = imports.load(fileNamed("A"), [&](ImageFileImportResult result) {
        return abandoningTheRest(imports, journal, std::move(result));
    });
    const ImportTask b = load(imports, "B");
    held.answer(0, smallAsset());

    EXPECT_EQ(runUntilComplete(a).kind(), Kind::cancelled);
    EXPECT_EQ(runUntilComplete(b).kind(), Kind::cancelled);
    EXPECT_EQ(imports.pendingCount(), 0);
    EXPECT_EQ(journal, Journal({"read A", "A imported", "B cancelled"}));
}

TEST_F(ImageFileImportsTests, EveryCompletionRunsOnceAfterTheQueueHasGone) {
    HeldLoader held(journal);
    auto imports = std::make_unique<ImageFileImports>(held.loader());
    const ImportTask a = load(*imports, "A");
    const ImportTask b = load(*imports, "B");
    runUntil([&] { return held.readCount() == 1; });

    imports.reset();
    EXPECT_EQ(runUntilComplete(a).kind(), Kind::cancelled);
    EXPECT_EQ(runUntilComplete(b).kind(), Kind::cancelled);
    EXPECT_EQ(journal, Journal({"read A", "A cancelled", "B cancelled"}));
}

TEST_F(ImageFileImportsTests, UrlThatIsNoFileFailsWithoutReachingTheLoader) {
    HeldLoader held(journal);
    ImageFileImports imports(held.loader());
    const ImportTask web = imports.load(QUrl(QStringLiteral("https://example.com/shot.png")),
                                        recording(journal, "web"));

    const ImageFileImportResult result = runUntilComplete(web);
    EXPECT_EQ(result.kind(), Kind::failed);
    EXPECT_FALSE(result.message().isEmpty());
    EXPECT_NE(result.message(), errorDescription(ImageFailure::unreadable));
    EXPECT_EQ(held.readCount(), 0);
}

QUrl pipeAt(const QString& path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return QUrl::fromLocalFile(path);
}

TEST_F(ImageFileImportsTests, DefaultLoaderDecodesImageFiles) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto written = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    const struct {
        const char* name;
        QUrl url;
        Kind kind;
        QString message;
    } cases[] = {
        {"png", written("shot.png", encodedPng(7, 5)), Kind::imported, {}},
        {"not an image", written("notes.png", "plain text"), Kind::failed,
         errorDescription(ImageFailure::unreadable)},
        {"missing", QUrl::fromLocalFile(folder.filePath("gone.png")), Kind::failed,
         errorDescription(ImageFailure::unreadable)},
        // Would hold a pool thread for ever if opened to wait for a writer.
        {"pipe", pipeAt(folder.filePath("fifo.png")), Kind::failed,
         errorDescription(ImageFailure::unreadable)},
        {"folder", QUrl::fromLocalFile(folder.path()), Kind::failed,
         errorDescription(ImageFailure::unreadable)},
    };
    ImageFileImports imports;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageFileImportResult result =
            runUntilComplete(imports.load(c.url, recording(journal, c.name)));
        EXPECT_EQ(result.kind(), c.kind);
        EXPECT_EQ(result.message(), c.message);
        if (result.kind() == Kind::imported) {
            EXPECT_EQ(result.asset()->pixelSize(), PixelSize(7, 5));
        }
    }
    EXPECT_EQ(journal, Journal({"png imported", "not an image failed", "missing failed",
                                "pipe failed", "folder failed"}));
}

} // namespace
} // namespace vistrel
