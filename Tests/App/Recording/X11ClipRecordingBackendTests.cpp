#include "App/Recording/ClipLifecycleErrors.h"
#include "App/Recording/ClipRecorder.h"
#include "App/Recording/X11ClipRecordingBackend.h"

#include "Platform/ScreenCapture/FakeScreenCapture.h"
#include "VistrelKit/RecordingMedia/ClipWriter.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

QString probed(const QString& file, const QString& entry) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", entry,
                              "-of", "default=noprint_wrappers=1:nokey=1", file});
    return ffprobe.waitForFinished(30000)
               ? QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed()
               : QString();
}

template <class T>
void run(Task<T> task) {
    runUntilComplete(spawnDetached(MainExecutor::shared(), std::move(task)));
}

template <class E, class T>
bool throws(Task<T> task) {
    try {
        run(std::move(task));
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

struct X11ClipRecordingBackendTests : ::testing::Test {
    QTemporaryDir folder;
    QString staging = folder.filePath("ClipStaging/RECORDING.mp4");
    std::shared_ptr<FakeScreenCapture> capture = std::make_shared<FakeScreenCapture>();
    ClipCaptureTarget target;
    ClipRecordingOptions options;

    X11ClipRecordingBackendTests() {
        ScreenDisplay screen;
        screen.displayID = 3;
        screen.frame = Rect(0, 0, 1280, 800);
        screen.visibleFrame = screen.frame;
        screen.nativeGeometry = QRect(0, 0, 1280, 800);
        capture->screenDisplays = {screen};
        capture->content.displays = {{3, Rect(0, 0, 1280, 800), 1280, 800, 1}};
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        capture->displayImages[3] = picture;
        target.displayID = 3;
        target.screenFrame = screen.frame;
        target.sourceRect = Rect(100, 100, 320, 200);
        target.pixelSize = {320, 200};
        target.center = {260, 600};
        target.displaySnapshot =
            ClipRecordingTargetEnvironment::snapshot(capture->screenDisplays, capture->content)
                .displays.front();
    }

    std::unique_ptr<X11ClipRecordingBackend> make() {
        return std::make_unique<X11ClipRecordingBackend>(
            staging, target, options, ClipRecordingTargetEnvironment::system(*capture), capture);
    }
};

TEST_F(X11ClipRecordingBackendTests, ARegionIsGrabbedAtItsSizeIntoTheStagingFile) {
    const auto backend = make();
    int firstFrames = 0;
    backend->onFirstFrame = [&] { ++firstFrames; };
    run(backend->authorize());
    run(backend->prepare());
    EXPECT_TRUE(backend->hasResources());
    EXPECT_FALSE(backend->captureMayBeActive());
    EXPECT_TRUE(QFileInfo::exists(staging));
    run(backend->start());
    EXPECT_TRUE(backend->captureMayBeActive());
    EXPECT_FALSE(backend->startInFlight());
    runUntil([&] { return firstFrames == 1; });
    run(backend->stop());
    EXPECT_FALSE(backend->captureMayBeActive());
    ASSERT_FALSE(capture->captures.empty());
    const StreamConfiguration& grab = capture->captures.front().configuration;
    EXPECT_EQ(grab.sourceRect, target.sourceRect);
    EXPECT_EQ(grab.width, 320);
    EXPECT_EQ(grab.height, 200);
    EXPECT_TRUE(grab.showsCursor);
    run(backend->finish(double(uptimeNanoseconds()) / 1e9));
    EXPECT_TRUE(backend->fileClosed());
    run(backend->validate());
    EXPECT_EQ(probed(staging, "stream=width"), "320");
    EXPECT_EQ(probed(staging, "stream=height"), "200");
    backend->releaseClosedResources();
    EXPECT_FALSE(backend->hasResources());
}

TEST_F(X11ClipRecordingBackendTests, ATargetThatChangedIsRefusedBeforeAnythingIsMade) {
    capture->content.displays.front().width = 1920;
    const auto backend = make();
    EXPECT_TRUE(throws<ClipRecordingTargetUnavailable>(backend->prepare()));
    EXPECT_FALSE(backend->hasResources());
    EXPECT_FALSE(QFileInfo::exists(staging));
}

TEST_F(X11ClipRecordingBackendTests, ResourcesStayWhileCaptureMayRun) {
    const auto backend = make();
    run(backend->prepare());
    run(backend->start());
    backend->releaseClosedResources();
    EXPECT_TRUE(backend->hasResources());
    run(backend->stop());
    backend->releaseClosedResources();
    EXPECT_TRUE(backend->hasResources());
    run(backend->cancelWriter());
    EXPECT_TRUE(backend->fileClosed());
    backend->releaseClosedResources();
    EXPECT_FALSE(backend->hasResources());
}

TEST_F(X11ClipRecordingBackendTests, AMicrophoneThatCannotBeOpenedIsDenied) {
    options.microphone = true;
    qputenv("PULSE_SERVER", "unix:/nonexistent/vistrel-no-pulse");
    const auto backend = make();
    bool denied = false;
    try {
        run(backend->authorize());
    } catch (const ClipMicrophoneError& error) {
        denied = error.failure() == ClipMicrophoneFailure::denied;
    }
    qunsetenv("PULSE_SERVER");
    EXPECT_TRUE(denied);
}

TEST_F(X11ClipRecordingBackendTests, TheWriterWithoutFramesCheckAnswersTrueAndLeavesNothing) {
    const auto folders = [] {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        return QDir(runtime.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(runtime))
            .entryList({"ClipNoFramesBackend-*"}, QDir::Dirs);
    };
    const QStringList before = folders();
    bool answer = false;
    runUntilComplete(spawnDetached(MainExecutor::shared(), [&]() -> Task<void> {
        answer = co_await ClipRecorder::writerNoFramesBackendProbe();
    }()));
    EXPECT_TRUE(answer);
    EXPECT_EQ(folders(), before);
}

} // namespace
} // namespace vistrel
