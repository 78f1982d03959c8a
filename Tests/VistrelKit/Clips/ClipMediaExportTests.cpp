#include "VistrelKit/Clips/ClipMedia.h"

#include "TestMovies.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace vistrel {
namespace {

using testing::clipOf;
using testing::makeMovie;
using testing::MovieSpec;
using testing::probe;

const ClipExportOptions mp4{ClipFormat::mp4, 960};

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

bool holdsHiddenExport(const QString& folder) {
    return !QDir(folder)
                .entryList({QStringLiteral(".Vistrel-*")}, QDir::Files | QDir::Hidden)
                .isEmpty();
}

// An encoder that writes a few bytes, or waits to be let go, counting its calls.
struct FakeEncoder {
    std::atomic<int> calls = 0;
    std::vector<ParkedContinuation<void>> gates;
    bool parks = false;

    ClipMedia::Encoder encoder() {
        return [this](ClipSnapshot, ClipExportOptions,
                      QString output) -> Task<Result<void, ClipMediaError>> {
            const int index = calls++;
            if (parks)
                co_await gates.at(index).untilResumedOrCancelled();
            QFile file(output);
            file.open(QIODevice::WriteOnly);
            file.write("encoded " + QByteArray::number(index));
            co_return Result<void, ClipMediaError>();
        };
    }
};

class ClipMediaExportTests : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString folder() const { return m_folder.path(); }
    QString cacheFolder() const { return m_folder.filePath(QStringLiteral("cache")); }

    Result<void, ClipMediaError> exported(ClipMedia& media, const ClipSnapshot& snapshot,
                                          ClipExportOptions options, const QString& destination) {
        return runUntilComplete(
            media.exportClip(snapshot, options, QUrl::fromLocalFile(destination)));
    }

    TaskHandle<Result<void, ClipMediaError>> started(ClipMedia& media, const ClipSnapshot& snapshot,
                                                     const QString& destination) {
        return spawnDetached(MainExecutor::shared(),
                             media.exportClip(snapshot, mp4, QUrl::fromLocalFile(destination)));
    }

    // A clip whose movie is never read: the fake encoder stands in for FFmpeg.
    ClipSnapshot fakeClip() {
        write(path("fake.mp4"), "movie");
        return clipOf(path("fake.mp4"), MovieSpec{});
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(ClipMediaExportTests, Mp4OfARangeLastsTheRangeAndARepeatComesFromTheCache) {
    const MovieSpec spec{.width = 160, .height = 120, .seconds = 4.0, .audioStreams = 1};
    ClipSnapshot clip = clipOf(makeMovie(path("source.mp4"), spec), spec);
    clip.document.range = {ClipTime::fromSeconds(1.0), ClipTime::fromSeconds(3.5)};
    std::atomic<int> encodes = 0;
    ClipMedia media(ClipExportCache(cacheFolder()),
                    [&](ClipSnapshot snapshot, ClipExportOptions options, QString output) {
                        ++encodes;
                        return ClipMedia::encode(std::move(snapshot), options, std::move(output));
                    });

    const auto first = exported(media, clip, mp4, path("first.mp4"));
    ASSERT_TRUE(first) << errorDescription(first.error()).toStdString();
    EXPECT_NEAR(probe(path("first.mp4"), QStringLiteral("format=duration")).toDouble(), 2.5, 0.1);
    EXPECT_EQ(probe(path("first.mp4"), QStringLiteral("stream=codec_name")),
              QStringLiteral("h264"));
    EXPECT_EQ(probe(path("first.mp4"), QStringLiteral("stream=codec_name"), QStringLiteral("a:0")),
              QStringLiteral("aac"));

    ASSERT_TRUE(exported(media, clip, mp4, path("second.mp4")));
    EXPECT_EQ(encodes, 1);
    EXPECT_EQ(contents(path("second.mp4")), contents(path("first.mp4")));
    EXPECT_FALSE(holdsHiddenExport(folder()));

    clip.document.revision += 1;
    ASSERT_TRUE(exported(media, clip, mp4, path("third.mp4")));
    EXPECT_EQ(encodes, 2) << "a new revision is a new entry";
}

TEST_F(ClipMediaExportTests, ClaimedSoundTheMovieLacksFailsTheCheck) {
    const MovieSpec spec{.seconds = 1.0};
    ClipSnapshot clip = clipOf(makeMovie(path("silent.mp4"), spec), spec);
    clip.document.hasAudio = true;
    write(path("old.mp4"), "old");
    ClipMedia media{ClipExportCache(cacheFolder())};
    EXPECT_EQ(exported(media, clip, mp4, path("old.mp4")).error(),
              ClipMediaError(ClipFailure::encoding));
    EXPECT_EQ(contents(path("old.mp4")), "old");
    EXPECT_FALSE(holdsHiddenExport(folder()));
}

TEST_F(ClipMediaExportTests, RefusedDestinationsLeaveTheSourceUntouched) {
    FakeEncoder fake;
    ClipMedia media(ClipExportCache(cacheFolder()), fake.encoder());
    const ClipSnapshot clip = fakeClip();
    const QString source = clip.sourceURL.toLocalFile();
    ASSERT_TRUE(QFile::link(source, path("link.mp4")));
    ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                     QFile::encodeName(path("hard.mp4")).constData()),
              0);
    const struct {
        const char* name;
        QString destination;
        ClipExportOptions options;
    } cases[] = {
        {"the source", source, mp4},
        {"the source through dots", path("sub/../fake.mp4"), mp4},
        {"a link to it", path("link.mp4"), mp4},
        {"a hard link of it", path("hard.mp4"), mp4},
        {"an unknown long edge", path("out.mp4"), {ClipFormat::mp4, 320}},
    };
    QDir(folder()).mkdir(QStringLiteral("sub"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exported(media, clip, c.options, c.destination).error(),
                  ClipMediaError(ClipFailure::destination));
        EXPECT_EQ(contents(source), "movie");
    }
    EXPECT_EQ(fake.calls, 0);
    EXPECT_FALSE(QFile::exists(path("out.mp4")));
}

TEST_F(ClipMediaExportTests, ExportReplacesAnEarlierFileKeepingItsPermissions) {
    FakeEncoder fake;
    ClipMedia media(ClipExportCache(cacheFolder()), fake.encoder());
    write(path("out.mp4"), "earlier");
    QFile::setPermissions(path("out.mp4"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(exported(media, fakeClip(), mp4, path("out.mp4")));
    EXPECT_EQ(contents(path("out.mp4")), "encoded 0");
    EXPECT_EQ(QFile::permissions(path("out.mp4")), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadUser |
                                                       QFile::WriteUser);
}

TEST_F(ClipMediaExportTests, GifOverThirtySecondsIsRefusedBeforeEncoding) {
    FakeEncoder fake;
    ClipMedia media(ClipExportCache(cacheFolder()), fake.encoder());
    ClipSnapshot clip = fakeClip();
    clip.document.duration = ClipTime::fromSeconds(40);
    clip.document.range = {ClipTime{0, 600}, ClipTime::fromSeconds(30.05)};
    EXPECT_EQ(exported(media, clip, {ClipFormat::gif, 960}, path("long.gif")).error(),
              ClipMediaError(ClipFailure::gifRangeTooLong));
    EXPECT_EQ(fake.calls, 0);
    clip.document.schemaVersion = 3;
    EXPECT_EQ(exported(media, clip, mp4, path("newer.mp4")).error(),
              ClipMediaError(ClipFailure::unsupportedVersion));
}

TEST_F(ClipMediaExportTests, CancelledExportLeavesNoHiddenFile) {
    FakeEncoder fake;
    fake.parks = true;
    fake.gates.resize(1);
    ClipMedia media(ClipExportCache(cacheFolder()), fake.encoder());
    const auto handle = started(media, fakeClip(), path("out.mp4"));
    runUntil([&] { return fake.gates[0].isParked(); });
    EXPECT_TRUE(holdsHiddenExport(folder()));
    handle.cancel();
    runUntil([&] { return handle.isFinished(); });
    EXPECT_THROW((void)handle.result(), CancellationError);
    EXPECT_FALSE(holdsHiddenExport(folder()));
    EXPECT_FALSE(QFile::exists(path("out.mp4")));
    EXPECT_EQ(media.scheduler().runningCount(), 0);
}

TEST_F(ClipMediaExportTests, OneExportRunsFourWaitAndTheSixthIsBusy) {
    FakeEncoder fake;
    fake.parks = true;
    fake.gates.resize(8);
    ClipMedia media(ClipExportCache(cacheFolder()), fake.encoder());
    const ClipSnapshot clip = fakeClip();
    std::vector<TaskHandle<Result<void, ClipMediaError>>> exports;
    for (int index = 0; index < 5; ++index) {
        ClipSnapshot distinct = clip;
        distinct.document.revision = index; // no cache hits between them
        exports.push_back(started(media, distinct, path(QStringLiteral("%1.mp4").arg(index))));
        runUntil([&] {
            return media.scheduler().runningCount() + int(media.scheduler().waitingCount()) ==
                   index + 1;
        });
    }
    const auto sixth = started(media, clip, path("sixth.mp4"));
    runUntil([&] { return sixth.isFinished(); });
    EXPECT_EQ(sixth.result().error(), ClipMediaError(ClipFailure::busy));

    exports[3].cancel();
    runUntil([&] { return exports[3].isFinished(); });
    ClipSnapshot another = clip;
    another.document.revision = 9;
    exports.push_back(started(media, another, path("again.mp4")));
    runUntil([&] { return media.scheduler().waitingCount() == 4; });
    EXPECT_FALSE(exports.back().isFinished());

    // A recording holds the queue: the running export ends, the next waits for its end.
    media.setRecording(true);
    fake.gates[0].resume();
    EXPECT_TRUE(runUntilComplete(exports[0]));
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(media.scheduler().waitingCount(), 4u);
    media.setRecording(false);
    runUntil([&] { return fake.calls == 2; });
    for (int gate = 1; gate < 5; ++gate)
        fake.gates[gate].resume();
    for (const int index : {1, 2, 4, 5})
        EXPECT_TRUE(runUntilComplete(exports[index]));
    EXPECT_EQ(fake.calls, 5);
}

TEST_F(ClipMediaExportTests, StoreCutShortLeavesNoEntryAndTheNextExportEncodesAgain) {
    FakeEncoder fake;
    int stores = 0;
    ClipMedia media(
        ClipExportCache(cacheFolder(),
                        [&](const QString& from, const QString& to) -> Result<void, FileError> {
                            ++stores;
                            write(to, contents(from).left(3)); // the disk is full
                            return failure(FileError{FileFailure::writeFailed, to, ENOSPC});
                        }),
        fake.encoder());
    const ClipSnapshot clip = fakeClip();
    ASSERT_TRUE(exported(media, clip, mp4, path("first.mp4")));
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    ASSERT_TRUE(exported(media, clip, mp4, path("second.mp4")));
    EXPECT_EQ(fake.calls, 2);
    EXPECT_EQ(stores, 2);
    EXPECT_EQ(contents(path("second.mp4")), "encoded 1");
}

} // namespace
} // namespace vistrel
