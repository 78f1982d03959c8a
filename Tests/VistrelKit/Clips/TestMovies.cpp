#include "TestMovies.h"

#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QFile>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace vistrel::testing {

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

QString makeMovie(const QString& path, const MovieSpec& spec) {
    const QString seconds = QString::number(spec.seconds, 'f', 3);
    QStringList arguments = {QStringLiteral("-y"), QStringLiteral("-loglevel"),
                             QStringLiteral("error")};
    for (int index = 0; index < spec.videoStreams; ++index)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                         .arg(std::max(spec.width, 16))
                         .arg(std::max(spec.height, 16))
                         .arg(spec.framesPerSecond)
                         .arg(seconds);
    for (int index = 0; index < spec.audioStreams; ++index)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                         .arg(440 + 220 * index)
                         .arg(seconds);
    for (int index = 0; index < spec.videoStreams + spec.audioStreams; ++index)
        arguments << QStringLiteral("-map") << QString::number(index);
    if (spec.h264)
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264")
                  << QStringLiteral("-preset") << QStringLiteral("ultrafast")
                  << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-f")
                  << QStringLiteral("mp4");
    else // the test picture rounds odd sizes: scale to the asked one
        arguments << QStringLiteral("-s")
                  << QStringLiteral("%1x%2").arg(spec.width).arg(spec.height)
                  << QStringLiteral("-c:v") << QStringLiteral("png") << QStringLiteral("-f")
                  << QStringLiteral("mov");
    if (spec.keyFrameInterval > 0)
        arguments << QStringLiteral("-g") << QString::number(spec.keyFrameInterval);
    if (spec.audioStreams > 0)
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac");
    if (spec.indexAtFront)
        arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    arguments << path;
    run(QStringLiteral("ffmpeg"), arguments);
    return path;
}

ClipSnapshot clipOf(const QString& movie, const MovieSpec& spec) {
    // The real digest: the export cache keys on it.
    const auto digest = runUntilComplete(ClipMedia::digest(QUrl::fromLocalFile(movie)));
    EXPECT_TRUE(digest);
    ClipDocument document = ClipDocument::created(
        {QUuid::createUuid(), QStringLiteral("Test"), PixelSize{spec.width, spec.height},
         ClipTime::fromSeconds(spec.seconds), digest.valueOr(QStringLiteral("0a").repeated(32)),
         false, spec.audioStreams > 0});
    EXPECT_TRUE(document.validated());
    return {document, QUrl::fromLocalFile(movie)};
}

QString probe(const QString& file, const QString& entry, const QString& streams) {
    QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error")};
    if (entry.startsWith(QStringLiteral("stream")))
        arguments << QStringLiteral("-select_streams") << streams;
    if (entry.contains(QStringLiteral("nb_read_frames")))
        arguments << QStringLiteral("-count_frames");
    arguments << QStringLiteral("-show_entries") << entry << QStringLiteral("-of")
              << QStringLiteral("default=noprint_wrappers=1:nokey=1") << file;
    return run(QStringLiteral("ffprobe"), arguments);
}

} // namespace vistrel::testing
