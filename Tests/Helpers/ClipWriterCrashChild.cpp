// Writes a recording of generated frames through a clip writer, says "written" once the given
// number of seconds is in, and waits to be killed, for the writer's crash test.
//
//     ClipWriterCrashChild <movie> <seconds>

#include "VistrelKit/RecordingMedia/ClipWriter.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace vistrel;

int main(int argc, char* argv[]) {
    if (argc != 3)
        return 64;
    QCoreApplication application(argc, argv);
    const int seconds = std::atoi(argv[2]);
    auto writer = ClipWriter::create(QString::fromLocal8Bit(argv[1]), {160, 120}, {}, 0);
    if (!writer)
        return 1;
    QImage frame(160, 120, QImage::Format_RGB32);
    for (int index = 0; index < seconds * 30; ++index) {
        frame.fill(QColor::fromHsv(index % 360, 200, 200));
        (*writer)->append({frame.copy(), 1 + index / 30.0});
        runUntilComplete(spawnDetached(MainExecutor::shared(), (*writer)->settled()));
    }
    std::puts("written");
    std::fflush(stdout);
    // The test kills this process here.
    while (true)
        pause();
}
