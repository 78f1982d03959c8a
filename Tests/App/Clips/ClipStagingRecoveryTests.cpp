#include "ClipWorkspaceFixture.h"

#include "App/Recording/ClipSystemFiles.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/RecordingMedia/RecordingAudioMix.h"

#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace vistrel::testing {
namespace {

struct ClipStagingRecoveryRun : ClipWorkspaceFixture {
    static void touch(const QString& path, const QByteArray& bytes = "marker") {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // An adoption folder of a process that has ended, whose manifest does not read.
    void pendUnreadableAdoption() {
        QProcess ended;
        ended.start("true", {});
        ASSERT_TRUE(ended.waitForStarted());
        const qint64 pid = ended.processId();
        ASSERT_TRUE(ended.waitForFinished());
        const QString folder = root() + QStringLiteral("/Clips/.adopt-%1-%2")
                                            .arg(pid)
                                            .arg(ClipStore::folderName(QUuid::createUuid()));
        ASSERT_TRUE(QDir().mkpath(folder));
        touch(folder + "/clip.json", "{ not json");
    }
};

TEST_F(ClipStagingRecoveryRun, NoFolderAndNothingPendingReportsNothing) {
    recover();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ClipStagingRecoveryRun, EmptyFolderReportsAChangeOnly) {
    QDir().mkpath(staging());
    recover();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ClipStagingRecoveryRun, IdenticalRecordingsBecomeOneInterruptedClip) {
    const QString first = stage("same bytes", "00000000-0000-4000-8000-000000000001.mp4");
    const QString second = stage("same bytes", "00000000-0000-4000-8000-000000000002.mp4");
    touch(ClipSystemFiles::quarantineMarkerPath(first));
    recover();
    const auto clips = storedClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_TRUE(clips[0].interrupted);
    EXPECT_EQ(clips[0].title, L10n::clipInterrupted());
    EXPECT_EQ(clips[0].sourceDigest, sha256Hex("same bytes"));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(ClipSystemFiles::quarantineMarkerPath(first)));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ClipStagingRecoveryRun, RecordingTheStoreHoldsIsDeletedWithItsMarker) {
    adopted("kept already");
    const QString staged = stage("kept already");
    touch(ClipSystemFiles::quarantineMarkerPath(staged));
    recover();
    EXPECT_EQ(storedClips().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_FALSE(QFileInfo::exists(ClipSystemFiles::quarantineMarkerPath(staged)));
}

TEST_F(ClipStagingRecoveryRun, OnlyUnmarkedRecorderFilesAreTouched) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString cancelled = stage("cancelled");
    touch(ClipSystemFiles::cancelledMarkerPath(cancelled));
    const QStringList ignored = {
        stage("capitals", id + ".MP4"),
        stage("lower case", id.toLower() + ".mp4"),
        stage("other", "recording.mp4"),
        stage("partial mix", ".Vistrel-mix-" + id + "0.mp4"),
    };
    const QString target = stage("link target", "target.bin");
    const QString link =
        staging() + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".mp4";
    ASSERT_TRUE(QFile::link(target, link));
    const QString folder =
        staging() + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".mp4";
    ASSERT_TRUE(QDir().mkpath(folder));

    recover();
    EXPECT_TRUE(storedClips().empty());
    for (const QString& path :
         ignored + QStringList{cancelled, target, folder,
                               ClipSystemFiles::cancelledMarkerPath(cancelled)})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ClipStagingRecoveryRun, MixLeftoverIsDeletedAndNeverAdopted) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString leftover = stage("half mixed", ".Vistrel-mix-" + id + ".mp4");
    const QString recording = stage("both tracks", id + ".mp4");
    recover();
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_FALSE(QFileInfo::exists(recording));
    const auto clips = storedClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].sourceDigest, sha256Hex("both tracks"));
}

TEST_F(ClipStagingRecoveryRun, StagedRecordingIsMixedBeforeItIsAdopted) {
    mixStaged = [](QString path) -> Task<void> {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("one mixed track");
        co_return;
    };
    build();
    const QString staged = stage("two tracks");
    recover();
    const auto clips = storedClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].sourceDigest, sha256Hex("one mixed track"));
    EXPECT_FALSE(QFileInfo::exists(staged));
}

TEST_F(ClipStagingRecoveryRun, FailedMixIsCountedAndTheFileStays) {
    mixStaged = [](QString) -> Task<void> {
        throw ClipError(ClipFailure::encoding);
        co_return;
    };
    build();
    const QString staged = stage("two tracks");
    recover();
    EXPECT_TRUE(storedClips().empty());
    EXPECT_TRUE(QFileInfo::exists(staged));
    EXPECT_EQ(errors, QStringList{L10n::clipRecoveryFailed(1)});
}

TEST_F(ClipStagingRecoveryRun, RandomBytesAreOneFailureAndStay) {
    build(true);
    const QString staged = stage(QByteArray(4096, '\x5a'));
    recover();
    EXPECT_TRUE(storedClips().empty());
    EXPECT_TRUE(QFileInfo::exists(staged));
    EXPECT_EQ(errors, QStringList{L10n::clipRecoveryFailed(1)});
    EXPECT_EQ(domains, QStringList{ClipError::clipDomain});
    EXPECT_EQ(changes, 1);
}

TEST_F(ClipStagingRecoveryRun, UnreadablePendingAdoptionsAndFailedAdoptionCountTogether) {
    build(true);
    pendUnreadableAdoption();
    pendUnreadableAdoption();
    stage("not a movie");
    recover();
    EXPECT_EQ(errors, QStringList{L10n::clipRecoveryFailed(3)});
}

TEST_F(ClipStagingRecoveryRun, StagingFolderThatIsAFileEndsTheRunTouchingNothing) {
    QDir().mkpath(root());
    touch(staging(), "not a folder");
    recover();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(QFileInfo(staging()).isFile());
}

TEST_F(ClipStagingRecoveryRun, RecorderFilesAreLeftAlone) {
    const QString held = stage("still recording");
    recorder->inUse = {held};
    workspace->recoverStaging();
    // A recording that begins once recovery was asked for is not in its listing.
    const QString started = stage("begun after launch");
    runUntil([&] { return !workspace->isRecovering(); });
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(started));
    EXPECT_TRUE(storedClips().empty());

    // Its hand-off then goes through as usual.
    runUntilComplete(recorder->callbacks.onRecording(started, false, Point{}));
    EXPECT_EQ(storedClips().size(), 1u);
}

TEST_F(ClipStagingRecoveryRun, SecondCallWhileRecoveringStartsNothing) {
    stage("one");
    workspace->recoverStaging();
    workspace->recoverStaging();
    runUntil([&] { return !workspace->isRecovering(); });
    EXPECT_EQ(storedClips().size(), 1u);
    EXPECT_EQ(changes, 1);
}

TEST_F(ClipStagingRecoveryRun, QuitWaitsForRecovery) {
    stage("one");
    workspace->recoverStaging();
    runUntilComplete(workspace->prepareToTerminate());
    EXPECT_FALSE(workspace->isRecovering());
    EXPECT_EQ(storedClips().size(), 1u);
}

} // namespace
} // namespace vistrel::testing

namespace vistrel::testing {
namespace {

// A short H.264 movie with two AAC tracks, as the writer leaves a recording before its mix.
QString makeTwoTrackRecording(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y",
                            "-loglevel",
                            "error",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=160x120:rate=30:duration=1",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:sample_rate=48000:duration=1",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=660:sample_rate=48000:duration=1",
                            "-map",
                            "0",
                            "-map",
                            "1",
                            "-map",
                            "2",
                            "-c:v",
                            "libx264",
                            "-preset",
                            "ultrafast",
                            "-pix_fmt",
                            "yuv420p",
                            "-c:a",
                            "aac",
                            "-f",
                            "mp4",
                            path});
    EXPECT_TRUE(ffmpeg.waitForFinished(120'000) && ffmpeg.exitCode() == 0)
        << ffmpeg.readAllStandardError().toStdString();
    return path;
}

TEST_F(ClipStagingRecoveryRun, TwoTrackRecordingBecomesOneClipWithOneMixedTrack) {
    mixStaged = &ClipStagingRecovery::mixTracks;
    build(true);
    QDir().mkpath(staging());
    const QString staged = makeTwoTrackRecording(
        staging() + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".mp4");
    recover();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    const auto clips = storedClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_TRUE(clips[0].hasAudio);
    const auto tracks = runUntilComplete(
        RecordingAudioMix::audioTrackCount(store->sourceURL(clips[0].id).toLocalFile()));
    EXPECT_EQ(tracks.value(), 1);
    EXPECT_FALSE(QFileInfo::exists(staged));
}

} // namespace
} // namespace vistrel::testing
