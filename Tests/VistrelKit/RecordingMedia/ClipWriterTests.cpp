#include "VistrelKit/RecordingMedia/ClipWriter.h"

#include "../Clips/TestMovies.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

namespace vistrel {
namespace {

using testing::probe;

QImage solidFrame(QColor colour, int width = 160, int height = 120) {
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

double uptimeNow() {
    return double(uptimeNanoseconds()) / 1e9;
}

// The presentation times of a stream's packets in seconds, in file order.
std::vector<double> packetTimes(const QString& file, const QString& stream = "v:0") {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                              "packet=pts_time", "-of", "csv=p=0", file});
    EXPECT_TRUE(ffprobe.waitForFinished(30000));
    std::vector<double> times;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            times.push_back(line.trimmed().toDouble());
    std::sort(times.begin(), times.end());
    return times;
}

struct ClipWriterTests : ::testing::Test {
    QTemporaryDir folder;
    QString movie = folder.filePath("recording.mp4");

    std::shared_ptr<ClipWriter> make(int audioSources = 0, PixelSize size = {160, 120},
                                     std::int64_t fps = 30) {
        RecordingConfiguration configuration;
        configuration.fps = fps;
        auto writer = ClipWriter::create(movie, size, configuration, audioSources);
        EXPECT_TRUE(writer);
        return writer ? *writer : nullptr;
    }

    // One frame at a time, so that the encoder's bounded queue never drops one here.
    static void append(ClipWriter& writer, QImage image, double time) {
        writer.append({std::move(image), time});
        runUntilComplete(spawnDetached(MainExecutor::shared(), writer.settled()));
    }

    static Result<void, ClipMediaError> finish(ClipWriter& writer, std::optional<double> elapsed,
                                               std::optional<double> stoppedAt = std::nullopt) {
        return runUntilComplete(
            spawnDetached(MainExecutor::shared(), writer.finish(elapsed, stoppedAt)));
    }
};

TEST_F(ClipWriterTests, BadSettingsAreRefused) {
    RecordingConfiguration slow;
    slow.fps = 24;
    const struct {
        const char* name;
        RecordingConfiguration configuration;
        PixelSize size;
        int sources;
    } cases[] = {
        {"24 fps", slow, {160, 120}, 0},
        {"a side of 3841", {}, {3841, 120}, 0},
        {"a side of 1", {}, {160, 1}, 0},
        {"three audio sources", {}, {160, 120}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto writer = ClipWriter::create(movie, c.size, c.configuration, c.sources);
        ASSERT_FALSE(writer);
        EXPECT_EQ(writer.error(), ClipMediaError(ClipFailure::invalid));
        EXPECT_FALSE(QFileInfo::exists(movie));
    }
}

TEST_F(ClipWriterTests, PausedTimeIsCutOutOfTheMovie) {
    const auto writer = make();
    for (int second = 0; second < 10; ++second)
        append(*writer, solidFrame(Qt::blue), second);
    writer->setPaused(true, 10);
    append(*writer, solidFrame(Qt::red), 12);
    writer->setPaused(false, 14);
    // Grabbed during the pause, delivered after it.
    append(*writer, solidFrame(Qt::red), 13.9);
    append(*writer, solidFrame(Qt::green), 15);
    ASSERT_TRUE(finish(*writer, 12.0));
    const std::vector<double> times = packetTimes(movie);
    ASSERT_EQ(times.size(), 12u);
    for (int second = 0; second < 10; ++second)
        EXPECT_NEAR(times[std::size_t(second)], second, 1e-3);
    EXPECT_NEAR(times[10], 11, 1e-3);
    // The last picture is held to the end: the movie lasts the 12 s of active time.
    EXPECT_NEAR(times[11], 12 - 1.0 / 30, 1e-3);
    EXPECT_NEAR(probe(movie, "format=duration").toDouble(), 12, 0.01);
}

TEST_F(ClipWriterTests, AStaticScreenLastsToTheStopWithItsLastPicture) {
    const auto writer = make();
    const double start = uptimeNow();
    append(*writer, solidFrame(Qt::blue), start);
    append(*writer, solidFrame(Qt::yellow), start + 0.5);
    ASSERT_TRUE(finish(*writer, std::nullopt, start + 5.5));
    EXPECT_NEAR(probe(movie, "format=duration").toDouble(), 5.5, 0.1);
    // The frame one before the end shows the last picture.
    const QString last = folder.filePath("last.png");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-sseof", "-0.1", "-i", movie, "-frames:v", "1", last});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    const QColor colour = QImage(last).pixelColor(80, 60);
    EXPECT_GT(colour.red(), 200);
    EXPECT_GT(colour.green(), 200);
    EXPECT_LT(colour.blue(), 60);
}

TEST_F(ClipWriterTests, OneFrameWithNoElapsedTimeLastsOneFrame) {
    const auto writer = make();
    append(*writer, solidFrame(Qt::blue), 3);
    ASSERT_TRUE(finish(*writer, 0.0));
    EXPECT_NEAR(probe(movie, "stream=duration").toDouble(), 1.0 / 30, 1e-4);
}

TEST_F(ClipWriterTests, NoFrameIsNoFramesAndLeavesNoFile) {
    const auto writer = make(1);
    writer->appendAudio({std::vector<float>(2048, 0.1f), 1.0}, 0);
    const auto finished = finish(*writer, std::nullopt);
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error(), ClipMediaError(ClipFailure::noFrames));
    EXPECT_FALSE(QFileInfo::exists(movie));
}

TEST_F(ClipWriterTests, StreamsAreH264WithoutBFramesInBT709AndStereoAAC) {
    const auto writer = make(1, {320, 240});
    const double start = 50;
    for (int frame = 0; frame < 30; ++frame) {
        append(*writer, solidFrame(QColor::fromHsv(frame * 12, 200, 200), 320, 240),
               start + frame / 30.0);
        std::vector<float> tone(1600 * 2);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * float(std::sin(double(i / 2 + frame * 1600) * 2 * M_PI * 440 / 48000));
        writer->appendAudio({std::move(tone), start + frame / 30.0}, 0);
    }
    ASSERT_TRUE(finish(*writer, 1.0));
    EXPECT_EQ(probe(movie, "stream=codec_name"), "h264");
    EXPECT_EQ(probe(movie, "stream=has_b_frames"), "0");
    EXPECT_EQ(probe(movie, "stream=color_primaries"), "bt709");
    EXPECT_EQ(probe(movie, "stream=color_transfer"), "bt709");
    EXPECT_EQ(probe(movie, "stream=color_space"), "bt709");
    EXPECT_EQ(probe(movie, "stream=width"), "320");
    EXPECT_EQ(probe(movie, "stream=codec_name", "a:0"), "aac");
    EXPECT_EQ(probe(movie, "stream=sample_rate", "a:0"), "48000");
    EXPECT_EQ(probe(movie, "stream=channels", "a:0"), "2");
    // Pure colours keep their colour through BT.709, not BT.601 (which shifts red).
    const QString frame = folder.filePath("frame.png");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", movie, "-frames:v", "1", frame});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    const QColor decoded = QImage(frame).pixelColor(160, 120);
    const QColor original = QColor::fromHsv(0, 200, 200);
    EXPECT_NEAR(decoded.red(), original.red(), 12);
    EXPECT_NEAR(decoded.green(), original.green(), 12);
    EXPECT_NEAR(decoded.blue(), original.blue(), 12);
}

// A recorded window that was resized: a wider frame is fitted across with black above and
// below, a narrower one upright with black beside it; the same shape fills the output.
TEST_F(ClipWriterTests, FramesOfAnotherShapeKeepTheirAspectOnBlack) {
    const struct {
        QSize frame;
        QPoint black, inside;
    } cases[] = {
        {{320, 120}, {80, 10}, {80, 60}},
        {{60, 120}, {10, 60}, {80, 60}},
        {{320, 240}, {-1, -1}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width());
        const auto writer = make();
        append(*writer, solidFrame(QColor(230, 230, 230), c.frame.width(), c.frame.height()), 10);
        ASSERT_TRUE(finish(*writer, 0.1));
        const QString frame = folder.filePath("fitted.png");
        QFile::remove(frame);
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-i", movie, "-frames:v", "1", frame});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000));
        const QImage decoded(frame);
        ASSERT_EQ(decoded.size(), QSize(160, 120));
        if (c.black.x() >= 0) {
            EXPECT_LT(qGray(decoded.pixel(c.black)), 20);
        }
        EXPECT_GT(qGray(decoded.pixel(c.inside)), 210);
        QFile::remove(movie);
    }
}

TEST_F(ClipWriterTests, ConcurrentFinishesShareOneOutcomeAndCancelAfterwardsChangesNothing) {
    const auto writer = make();
    append(*writer, solidFrame(Qt::blue), 1);
    auto first = spawnDetached(MainExecutor::shared(), writer->finish(0.5, std::nullopt));
    auto second = spawnDetached(MainExecutor::shared(), writer->finish(3.0, std::nullopt));
    EXPECT_TRUE(runUntilComplete(first));
    EXPECT_TRUE(runUntilComplete(second));
    EXPECT_NEAR(probe(movie, "format=duration").toDouble(), 0.5, 0.01);
    const QByteArray bytes = [&] {
        QFile file(movie);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    runUntilComplete(spawnDetached(MainExecutor::shared(), writer->cancel()));
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(ClipWriterTests, CancelKeepsWrittenFragmentsAndFinishThenThrows) {
    const auto writer = make();
    for (int frame = 0; frame < 12 * 30; ++frame)
        append(*writer, solidFrame(frame % 2 ? Qt::blue : Qt::gray), 1 + frame / 30.0);
    runUntilComplete(spawnDetached(MainExecutor::shared(), writer->cancel()));
    EXPECT_THROW(finish(*writer, std::nullopt), CancellationError);
    ASSERT_TRUE(QFileInfo::exists(movie));
    EXPECT_GE(packetTimes(movie).size(), 300u);

    // Without a frame the file goes.
    movie = folder.filePath("empty.mp4");
    const auto empty = make();
    runUntilComplete(spawnDetached(MainExecutor::shared(), empty->cancel()));
    EXPECT_FALSE(QFileInfo::exists(movie));
}

TEST_F(ClipWriterTests, AWriterKilledMidRecordingLeavesItsFinishedFragmentsPlayable) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + "/ClipWriterCrashChild", {movie, "25"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("written") && child.state() == QProcess::Running)
        if (child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("written"));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));

    const std::vector<double> times = packetTimes(movie);
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.back(), 19.9);
    QProcess decode;
    decode.start("ffmpeg", {"-v", "error", "-i", movie, "-t", "20", "-f", "null", "-"});
    ASSERT_TRUE(decode.waitForFinished(60000));
    EXPECT_EQ(decode.exitCode(), 0);
    EXPECT_TRUE(decode.readAllStandardError().isEmpty());
}

} // namespace
} // namespace vistrel
