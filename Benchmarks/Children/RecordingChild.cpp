// Records the whole first display for a number of seconds through the production backend and
// prints what it cost: the CPU seconds of the whole process and the frames it dropped.
//
//     vistrel-recording-child <seconds> [<movie>]

#include "App/Recording/ClipRecordingTargetEnvironment.h"
#include "App/Recording/X11ClipRecordingBackend.h"

#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace vistrel;

namespace {

template <class T>
void run(Task<T> task) {
    runUntilComplete(spawnDetached(MainExecutor::shared(), std::move(task)));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3)
        return 64;
    QApplication application(argc, argv);
    const int seconds = std::atoi(argv[1]);
    const auto capture = std::make_shared<X11ScreenCapture>();
    const std::vector<ScreenDisplay> screens = capture->displays();
    const ShareableContent content = runUntilComplete(capture->shareableContent());
    const ClipRecordingDisplaySnapshot display =
        ClipRecordingTargetEnvironment::snapshot(screens, content).displays.front();
    ClipCaptureTarget target;
    target.displayID = display.id;
    target.screenFrame = display.frame;
    target.sourceRect = Rect(0, 0, display.frame.width(), display.frame.height());
    target.pixelSize = display.physicalSize;
    target.center = {display.frame.midX(), display.frame.midY()};
    target.displaySnapshot = display;
    QTemporaryDir folder;
    int exitCode = 0;
    {
        const QString movie = argc == 3 ? QString::fromLocal8Bit(argv[2])
                                        : folder.filePath(QStringLiteral("recording.mp4"));
        X11ClipRecordingBackend backend(movie, target, {},
                                        ClipRecordingTargetEnvironment::system(*capture), capture);
        run(backend.prepare());
        run(backend.start());
        const QDeadlineTimer end(seconds * 1000);
        runUntil([&] { return end.hasExpired(); });
        run(backend.stop());
        try {
            run(backend.finish(double(uptimeNanoseconds()) / 1e9));
        } catch (...) {
            exitCode = 1;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        std::printf("cpu=%.3f dropped=%llu\n", cpu,
                    static_cast<unsigned long long>(backend.droppedFrames()));
        std::fflush(stdout);
    }
    shutDownRuntime();
    return exitCode;
}
