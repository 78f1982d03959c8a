#include "VistrelKit/Clips/ClipMedia.h"

#include "TestMovies.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::makeMovie;
using testing::MovieSpec;

Result<ClipMediaInfo, ClipMediaError> inspected(const QString& path) {
    return runUntilComplete(ClipMedia::inspect(QUrl::fromLocalFile(path)));
}

class ClipMediaInspectionTests : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

TEST_F(ClipMediaInspectionTests, ReportsDurationSizeAndSound) {
    const QString movie =
        makeMovie(path("a.mp4"), {.width = 320, .height = 240, .seconds = 1.0, .audioStreams = 1});
    const auto info = inspected(movie);
    ASSERT_TRUE(info) << errorDescription(info.error()).toStdString();
    EXPECT_EQ(info->pixelSize, (PixelSize{320, 240}));
    EXPECT_TRUE(info->hasAudio);
    EXPECT_NEAR(info->duration.seconds(), 1.0, 0.03);
    EXPECT_EQ(info->duration.value * 1.0 / info->duration.timescale, info->duration.seconds())
        << "taken over in the stream's own time base";
}

TEST_F(ClipMediaInspectionTests, LargestAndShortestMoviesInspect) {
    const auto large =
        inspected(makeMovie(path("4k.mp4"), {.width = 3840, .height = 2160, .seconds = 0.1}));
    ASSERT_TRUE(large) << errorDescription(large.error()).toStdString();
    EXPECT_EQ(large->pixelSize, (PixelSize{3840, 2160}));
    EXPECT_FALSE(large->hasAudio);

    // Its frame 0.1 s before the end is the one at 0.
    const auto shortest =
        inspected(makeMovie(path("short.mp4"), {.seconds = 0.05, .framesPerSecond = 20}));
    ASSERT_TRUE(shortest) << errorDescription(shortest.error()).toStdString();
    EXPECT_NEAR(shortest->duration.seconds(), 0.05, 0.001);
}

TEST_F(ClipMediaInspectionTests, RefusesWrongStreamCountsAndSizes) {
    const struct {
        const char* name;
        MovieSpec spec;
        ClipFailure failure;
    } cases[] = {
        {"two audio streams", {.audioStreams = 2}, ClipFailure::unreadable},
        {"two video streams", {.videoStreams = 2}, ClipFailure::unreadable},
        {"no video", {.videoStreams = 0, .audioStreams = 1}, ClipFailure::unreadable},
        {"3841 wide",
         {.width = 3841, .height = 16, .seconds = 0.1, .h264 = false},
         ClipFailure::invalid},
        {"1 high", {.width = 16, .height = 1, .seconds = 0.1, .h264 = false}, ClipFailure::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = inspected(makeMovie(path(QString::fromLatin1(c.name) + ".mov"), c.spec));
        ASSERT_FALSE(info);
        EXPECT_EQ(info.error(), ClipMediaError(c.failure));
    }
}

TEST_F(ClipMediaInspectionTests, DamagedFilesGiveTheDemuxersErrorNeverACrash) {
    const QString movie = makeMovie(path("whole.mp4"), {.seconds = 0.5, .audioStreams = 1});
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString cut = path("cut.mp4");
    for (qsizetype length = 0; length < bytes.size();
         length += std::max<qsizetype>(bytes.size() / 60, 1)) {
        SCOPED_TRACE(length);
        QFile part(cut);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        part.write(bytes.left(length));
        part.close();
        const auto info = inspected(cut);
        if (!info) {
            EXPECT_FALSE(std::holds_alternative<FileError>(info.error()));
        }
    }
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(29);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QFile random(path("random.mp4"));
    ASSERT_TRUE(random.open(QIODevice::WriteOnly));
    random.write(noise);
    random.close();
    EXPECT_TRUE(std::holds_alternative<MediaError>(inspected(random.fileName()).error()));
}

TEST_F(ClipMediaInspectionTests, CutShortMovieFailsAtItsLastFrame) {
    // The index at the front promises frames the file no longer holds.
    const QString front = makeMovie(path("front.mp4"), {.seconds = 2.0, .indexAtFront = true});
    QFile file(front);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() * 2 / 3));
    file.close();
    EXPECT_FALSE(inspected(front));
}

// A device that notes every read it is asked for.
class CountingDevice : public QBuffer {
public:
    using QBuffer::QBuffer;
    std::vector<qint64> reads;

protected:
    qint64 readData(char* data, qint64 maximum) override {
        const qint64 read = QBuffer::readData(data, maximum);
        reads.push_back(read);
        return read;
    }
};

Task<Result<QString, FileError>> digestWhenCancelled(QIODevice& device) {
    co_return ClipMedia::digest(device, QStringLiteral("device"));
}

TEST_F(ClipMediaInspectionTests, DigestIsLowerCaseHexInChunksOfOneMebibyte) {
    QFile empty(path("empty"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString emptyDigest =
        QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(*runUntilComplete(ClipMedia::digest(QUrl::fromLocalFile(empty.fileName()))),
              emptyDigest);

    // Cancellation is looked at only before a chunk is hashed: an empty input never sees it.
    QByteArray nothing;
    CountingDevice device(&nothing);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const auto cancelled = spawnDetached(MainExecutor::shared(), digestWhenCancelled(device));
    cancelled.cancel();
    runUntil([&] { return cancelled.isFinished(); });
    EXPECT_EQ(*cancelled.result(), emptyDigest);

    QByteArray exact(ClipMedia::digestChunkBytes, 'v');
    CountingDevice chunked(&exact);
    chunked.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    EXPECT_EQ(
        *ClipMedia::digest(chunked, QStringLiteral("device")),
        QString::fromLatin1(QCryptographicHash::hash(exact, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(chunked.reads, (std::vector<qint64>{ClipMedia::digestChunkBytes, 0}));

    QByteArray some(10, 'v');
    CountingDevice refused(&some);
    refused.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const auto stopped = spawnDetached(MainExecutor::shared(), digestWhenCancelled(refused));
    stopped.cancel();
    runUntil([&] { return stopped.isFinished(); });
    EXPECT_THROW((void)stopped.result(), CancellationError);
}

TEST_F(ClipMediaInspectionTests, DigestOfAMissingFileIsTheFileSystemsError) {
    const auto digest = runUntilComplete(ClipMedia::digest(QUrl::fromLocalFile(path("missing"))));
    ASSERT_FALSE(digest);
    EXPECT_EQ(digest.error().failure, FileFailure::cannotOpen);
    EXPECT_EQ(digest.error().code, ENOENT);
}

} // namespace
} // namespace vistrel
