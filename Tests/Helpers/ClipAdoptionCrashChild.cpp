// Adopts one recording into a clip store and stops itself (SIGSTOP) right after the given step
// of the adoption, so that the test can kill it there with SIGKILL.
//
//     ClipAdoptionCrashChild <clip store root> <staged recording> <step 1-13>
//
// The inspector is a fixed one (160 x 120, 1 s, no sound), as in the test that recovers what
// this process leaves. Exit status 0 when the adoption ended without being stopped.

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>

using namespace vistrel;

int main(int argc, char* argv[]) {
    if (argc != 4)
        return 64;
    QCoreApplication application(argc, argv);
    const int stopAfter = std::atoi(argv[3]);
    ClipStoreOptions options;
    options.adoptionInspector = [](QUrl) -> Task<Result<ClipMediaInfo, ClipMediaError>> {
        co_return ClipMediaInfo{.duration = {60000, 60000}, .pixelSize = {160, 120}};
    };
    options.afterAdoptionStep = [stopAfter](ClipAdoptionStep step) {
        if (int(step) == stopAfter)
            std::raise(SIGSTOP);
    };
    const auto store = ClipStore::make(QString::fromLocal8Bit(argv[1]), options).value();
    const auto adopted = runUntilComplete(store->adopt(
        QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])), QStringLiteral("Recorded"), false));
    std::_Exit(adopted ? 0 : 1);
}
