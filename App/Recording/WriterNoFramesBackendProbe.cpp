// The self-check of the stream backend over a writer that never receives a frame.

#include "App/Recording/ClipRecorder.h"

#include "App/Recording/ClipLifecycleErrors.h"
#include "App/Recording/X11ClipRecordingBackend.h"

#include "VistrelKit/RecordingMedia/ClipWriter.h"
#include "VistrelKit/Runtime/Clock.h"

#include <QDir>
#include <QUuid>

#include <sys/stat.h>

namespace vistrel {

namespace {

// The per-user temporary place: the runtime folder, else the system's temporary folder.
QString probeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString base = runtime.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(runtime);
    return QDir(base).filePath(QStringLiteral("ClipNoFramesBackend-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

struct RemovedFolder {
    QString path;
    ~RemovedFolder() { QDir(path).removeRecursively(); }
};

} // namespace

Task<bool> ClipRecorder::writerNoFramesBackendProbe() {
    const QString folder = probeFolder();
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw ClipFileError(FileError{FileFailure::writeFailed, folder, errno});
    const RemovedFolder removal{folder};
    const QString staging = QDir(folder).filePath(QStringLiteral("generated.mp4"));
    auto writer = ClipWriter::create(staging, {160, 120}, RecordingConfiguration{}, 0);
    if (!writer)
        std::rethrow_exception(clipMediaException(writer.error()));
    X11ClipRecordingBackend backend(staging, *writer);
    co_await backend.stop();
    try {
        co_await backend.finish(double(uptimeNanoseconds()) / 1e9);
        co_return false;
    } catch (const ClipFailureError& failure) {
        if (failure.failure() != ClipFailure::noFrames)
            throw;
    }
    if (!backend.fileClosed()) {
        backend.releaseClosedResources();
        co_return false;
    }
    const bool captureWasActive = backend.captureMayBeActive();
    backend.releaseClosedResources();
    co_return !captureWasActive && !backend.hasResources();
}

} // namespace vistrel
