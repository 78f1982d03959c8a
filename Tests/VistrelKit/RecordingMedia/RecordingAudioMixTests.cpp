#include "VistrelKit/RecordingMedia/RecordingAudioMix.h"

#include "../Clips/TestMovies.h"
#include "Support/ToneAnalysis.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/WhenAll.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The video packets' data and times, as ffprobe hashes them.
QByteArray videoPackets(const QString& movie) {
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-select_streams", "v:0", "-show_entries",
                   "packet=pts_time,data_hash", "-show_data_hash", "MD5", "-of", "csv=p=0", movie});
    return ffprobe.waitForFinished(30000) ? ffprobe.readAllStandardOutput() : QByteArray();
}

Result<void, ClipMediaError> merged(const QString& movie) {
    return runUntilComplete(spawnDetached(MainExecutor::shared(), RecordingAudioMix::merge(movie)));
}

struct RecordingAudioMixTests : ::testing::Test {
    QTemporaryDir folder;

    QString movie(const QString& name, int audioStreams) {
        return makeMovie(folder.filePath(name), {.seconds = 2.0, .audioStreams = audioStreams});
    }
    QStringList leftovers() const {
        return QDir(folder.path()).entryList({".Vistrel-mix-*"}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(RecordingAudioMixTests, TwoTracksBecomeOneWithBothSourcesAndTheVideoAsItWas) {
    const QString recording = movie("recording.mp4", 2);
    const QByteArray video = videoPackets(recording);
    ASSERT_FALSE(video.isEmpty());
    ASSERT_TRUE(merged(recording));
    EXPECT_EQ(probe(recording, "stream=codec_type", "a").split('\n').size(), 1);
    EXPECT_EQ(probe(recording, "stream=channels", "a:0"), "2");
    EXPECT_EQ(videoPackets(recording), video);
    const std::vector<float> audio = decodedAudio(recording);
    ASSERT_GT(audio.size(), 48000u);
    // Both sources at half volume; nothing where neither played.
    EXPECT_GT(toneAmplitude(audio, 440), 0.015);
    EXPECT_GT(toneAmplitude(audio, 660), 0.015);
    EXPECT_LT(toneAmplitude(audio, 1000), 0.002);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(RecordingAudioMixTests, FewerThanTwoTracksLeaveTheFileByteForByte) {
    for (const int tracks : {0, 1}) {
        SCOPED_TRACE(tracks);
        const QString recording = movie(QString("tracks%1.mp4").arg(tracks), tracks);
        const QByteArray before = bytesOf(recording);
        ASSERT_TRUE(merged(recording));
        EXPECT_EQ(bytesOf(recording), before);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(RecordingAudioMixTests, ThreeTracksAreInvalidAndLeftAsTheyWere) {
    const QString recording = movie("three.mp4", 3);
    const QByteArray before = bytesOf(recording);
    const auto result = merged(recording);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), ClipMediaError(ClipFailure::invalid));
    EXPECT_EQ(bytesOf(recording), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(RecordingAudioMixTests, AFileThatIsNoMovieFailsAndStaysAsItWas) {
    const QString recording = folder.filePath("broken.mp4");
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    EXPECT_FALSE(merged(recording));
    EXPECT_EQ(bytesOf(recording), QByteArray("not a movie"));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(RecordingAudioMixTests, TwoMixesInOneFolderAtOnceBothSucceed) {
    const QString first = movie("first.mp4", 2);
    const QString second = movie("second.mp4", 2);
    std::vector<Task<Result<void, ClipMediaError>>> mixes;
    mixes.push_back(RecordingAudioMix::merge(first));
    mixes.push_back(RecordingAudioMix::merge(second));
    const auto results =
        runUntilComplete(spawnDetached(MainExecutor::shared(), whenAll(std::move(mixes))));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_TRUE(leftovers().isEmpty());
}

} // namespace
} // namespace vistrel
