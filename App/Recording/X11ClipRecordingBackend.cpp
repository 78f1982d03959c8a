#include "App/Recording/X11ClipRecordingBackend.h"

#include "App/Recording/ClipLifecycleErrors.h"
#include "App/Recording/ClipRecordingTargetPolicy.h"
#include "App/Recording/RecordingEventMonitor.h"

#include "Platform/Audio/PulseAudioSource.h"
#include "Platform/ScreenCapture/ScreenCapture.h"
#include "VistrelKit/RecordingMedia/ClipWriter.h"
#include "VistrelKit/RecordingMedia/RecordingAudioMix.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace vistrel {

namespace {

double secondsOf(Nanoseconds time) {
    return double(time.count()) / 1e9;
}

// The timed grabs of one recording: one every 1/fps s, stamped at the grab; a grab that fails
// is skipped like an incomplete frame.
Task<void> grabFrames(std::shared_ptr<ScreenCapture> capture, ContentFilter filter,
                      StreamConfiguration configuration, std::shared_ptr<ClipWriter> writer,
                      std::int64_t fps) {
    MonotonicClock& clock = MonotonicClock::shared();
    const Nanoseconds interval{1'000'000'000 / fps};
    Nanoseconds next = clock.now();
    while (true) {
        checkCancellation();
        const Nanoseconds grabbedAt = clock.now();
        try {
            QImage image = co_await capture->captureImage(filter, configuration);
            writer->append({std::move(image), secondsOf(grabbedAt)});
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
        }
        next += interval;
        // A grab slower than the frame rate delivers what it can, without a catch-up burst.
        if (next < clock.now())
            next = clock.now();
        co_await clock.sleepUntil(next);
    }
}

} // namespace

struct X11ClipRecordingBackend::Stream {
    std::optional<ContentFilter> filter;
    StreamConfiguration configuration;
    // The capture layer reads the screens through Qt: grabs are timed from the main thread and
    // taken on the computation pool.
    TaskScope tasks{MainExecutor::shared()};
    std::optional<TaskHandle<void>> grabs;
};

X11ClipRecordingBackend::X11ClipRecordingBackend(QString sourcePath, ClipCaptureTarget target,
                                                 ClipRecordingOptions options,
                                                 ClipRecordingTargetEnvironment environment,
                                                 std::shared_ptr<ScreenCapture> capture)
    : m_sourcePath(std::move(sourcePath))
    , m_target(std::move(target))
    , m_options(std::move(options))
    , m_environment(std::move(environment))
    , m_capture(std::move(capture))
    , m_tasks(MainExecutor::shared()) {
}

X11ClipRecordingBackend::X11ClipRecordingBackend(QString sourcePath,
                                                 std::shared_ptr<ClipWriter> writerForProbe)
    : m_sourcePath(std::move(sourcePath))
    , m_writer(std::move(writerForProbe))
    , m_tasks(MainExecutor::shared()) {
    m_target.pixelSize = {160, 120};
}

X11ClipRecordingBackend::~X11ClipRecordingBackend() {
    // Nothing is stopped or finished here; the session did that. What still reads goes.
    if (m_stream)
        m_stream->tasks.cancel();
    for (const auto& source : m_audio)
        source->stop();
}

bool X11ClipRecordingBackend::hasResources() const {
    return m_stream || m_writer;
}

std::uint64_t X11ClipRecordingBackend::droppedFrames() const {
    return m_writer ? m_writer->droppedFrames() : 0;
}

void X11ClipRecordingBackend::checkCancellation() const {
    if (m_invalidated)
        throw CancellationError();
    vistrel::checkCancellation();
}

int X11ClipRecordingBackend::audioSourceCount() const {
    return (m_options.configuration.systemAudio ? 1 : 0) + (m_options.microphone ? 1 : 0);
}

// X11 has no microphone permission: a source that opens is allowed, one that does not is
// denied.
Task<void> X11ClipRecordingBackend::authorize() {
    checkCancellation();
    if (!m_options.microphone)
        co_return;
    co_await resumeOn(ThreadPool::blockingIO());
    const bool opened = bool(PulseAudioSource::open(PulseAudioSource::microphone));
    co_await resumeOnMainThread();
    checkCancellation();
    if (!opened)
        throw ClipMicrophoneError(ClipMicrophoneFailure::denied);
}

Task<void> X11ClipRecordingBackend::validatedContent() {
    checkCancellation();
    const bool matches = co_await m_environment.targetMatches(m_target);
    checkCancellation();
    if (!matches)
        throw ClipRecordingTargetUnavailable();
}

Task<void> X11ClipRecordingBackend::prepare() {
    co_await validatedContent();
    const ShareableContent content = co_await m_capture->shareableContent();
    checkCancellation();
    auto stream = std::make_shared<Stream>();
    if (!m_target.windowID) {
        const auto display = std::find_if(
            content.displays.begin(), content.displays.end(),
            [&](const ShareableDisplay& d) { return d.displayID == m_target.displayID; });
        if (display == content.displays.end())
            throw ClipFailureError(ClipFailure::interrupted);
        stream->filter = ContentFilter::display(*display, {std::int32_t(getpid())});
        stream->configuration.sourceRect = m_target.sourceRect;
    } else {
        const auto window = std::find_if(
            content.windows.begin(), content.windows.end(),
            [&](const ShareableWindow& w) { return w.windowID == *m_target.windowID; });
        if (window == content.windows.end())
            throw ClipFailureError(ClipFailure::interrupted);
        stream->filter = ContentFilter::window(*window);
        stream->configuration.ignoreShadowsSingleWindow = true;
    }
    if (!QDir().mkpath(QFileInfo(m_sourcePath).absolutePath()))
        throw ClipFileError(FileError{FileFailure::writeFailed, m_sourcePath, errno});
    const auto size = m_options.configuration.outputSize(m_target.pixelSize);
    if (!size)
        throw ClipFailureError(size.error());
    auto writer =
        ClipWriter::create(m_sourcePath, *size, m_options.configuration, audioSourceCount());
    if (!writer)
        std::rethrow_exception(clipMediaException(writer.error()));

    // The writer calls from its queue; the session hears of it on the main thread, while this
    // backend lives.
    const std::shared_ptr<ClipWriter> made = *writer;
    made->onFirstFrame = [this, token = std::weak_ptr<bool>(m_lifetime)] {
        MainExecutor::shared().post([this, token] {
            if (token.lock() && onFirstFrame)
                onFirstFrame();
        });
    };
    made->onFailure = [this, token = std::weak_ptr<bool>(m_lifetime)](const ClipMediaError& error) {
        MainExecutor::shared().post([this, token, error] {
            if (token.lock() && onFailure)
                onFailure(clipMediaException(error));
        });
    };
    if (m_options.configuration.showsClicks || m_options.configuration.showsShortcuts) {
        m_overlay = std::make_shared<RecordingOverlay>();
        made->overlay = m_overlay;
    }
    m_writer = made;

    // A window comes at its own size, which the writer fits to the output, aspect kept, should
    // the window be resized.
    if (!m_target.windowID) {
        stream->configuration.width = int(size->width);
        stream->configuration.height = int(size->height);
    }
    stream->configuration.showsCursor = m_options.showsCursor;
    co_await resumeOn(ThreadPool::blockingIO());
    std::vector<std::unique_ptr<PulseAudioSource>> audio;
    std::optional<QString> audioError;
    const auto openSource = [&](const QString& name) {
        auto source = PulseAudioSource::open(name);
        if (source)
            audio.push_back(std::move(*source));
        else
            audioError = source.error();
    };
    if (m_options.configuration.systemAudio)
        openSource(PulseAudioSource::systemAudio);
    if (m_options.microphone && !audioError)
        openSource(PulseAudioSource::microphone);
    co_await resumeOnMainThread();
    if (audioError)
        throw ClipMediaException(MediaError{0, *audioError});
    m_audio = std::move(audio);
    m_stream = std::move(stream);
    checkCancellation();
}

Task<void> X11ClipRecordingBackend::start() {
    co_await validatedContent();
    if (!m_stream)
        throw ClipFailureError(ClipFailure::invalid);
    m_captureMayBeActive = true;
    m_startInFlight = true;
    Stream& stream = *m_stream;
    stream.grabs = stream.tasks.spawn(grabFrames(m_capture, *stream.filter, stream.configuration,
                                                 m_writer, m_options.configuration.fps));
    for (std::size_t index = 0; index < m_audio.size(); ++index) {
        const std::weak_ptr<ClipWriter> writer = m_writer;
        const int source = int(index);
        m_audio[index]->start([writer, source](PulseAudioSource::Buffer buffer) {
            if (const auto alive = writer.lock())
                alive->appendAudio({std::move(buffer.samples), buffer.time}, source);
        });
    }
    try {
        checkCancellation();
    } catch (...) {
        m_startInFlight = false;
        throw;
    }
    if (m_overlay)
        m_eventMonitor = std::make_unique<RecordingEventMonitor>(
            m_overlay, m_target, m_options.configuration, m_capture);
    m_startInFlight = false;
    co_return;
}

Task<void> X11ClipRecordingBackend::stop() {
    if (m_eventMonitor) {
        m_eventMonitor->stop();
        m_eventMonitor.reset();
    }
    if (m_overlay)
        m_overlay->clear(true);
    if (!m_captureMayBeActive && !m_startInFlight)
        co_return;
    if (m_stream && m_stream->grabs) {
        const TaskHandle<void> grabs = *m_stream->grabs;
        grabs.cancel();
        try {
            co_await grabs.valueOnceEnded();
        } catch (const CancellationError&) {
        }
    }
    std::vector<PulseAudioSource*> readers;
    for (const auto& source : m_audio)
        readers.push_back(source.get());
    co_await resumeOn(ThreadPool::blockingIO());
    for (PulseAudioSource* reader : readers)
        reader->stop();
    co_await resumeOnMainThread();
    m_captureMayBeActive = false;
}

Task<void> X11ClipRecordingBackend::finish(double stoppedAt) {
    if (!m_writer)
        throw ClipFailureError(ClipFailure::noFrames);
    const std::shared_ptr<ClipWriter> writer = m_writer;
    std::exception_ptr error;
    try {
        const Result<void, ClipMediaError> finished =
            co_await writer->finish(std::nullopt, stoppedAt);
        if (!finished)
            error = clipMediaException(finished.error());
    } catch (...) {
        error = std::current_exception();
    }
    co_await resumeOnMainThread();
    if (error) {
        co_await writer->cancel();
        co_await resumeOnMainThread();
    }
    m_closed = true;
    if (error)
        std::rethrow_exception(error);
}

Task<void> X11ClipRecordingBackend::validate() {
    if (!m_options.microphone && !m_options.configuration.systemAudio)
        co_return;
    const Result<int, ClipMediaError> tracks =
        co_await RecordingAudioMix::audioTrackCount(m_sourcePath);
    co_await resumeOnMainThread();
    if (!tracks)
        std::rethrow_exception(clipMediaException(tracks.error()));
    if (*tracks != 1)
        throw ClipFailureError(ClipFailure::encoding);
}

Task<void> X11ClipRecordingBackend::cancelWriter() {
    if (!m_writer)
        co_return;
    const std::shared_ptr<ClipWriter> writer = m_writer;
    co_await writer->cancel();
    co_await resumeOnMainThread();
    m_closed = true;
}

void X11ClipRecordingBackend::invalidate() {
    m_invalidated = true;
    if (m_eventMonitor) {
        m_eventMonitor->stop();
        m_eventMonitor.reset();
    }
    if (m_overlay)
        m_overlay->clear(true);
}

void X11ClipRecordingBackend::setPaused(bool paused) {
    if (m_overlay)
        m_overlay->clear(paused);
    if (m_writer)
        m_writer->setPaused(paused, double(uptimeNanoseconds()) / 1e9);
}

void X11ClipRecordingBackend::pollFailure() {
    if (m_writer)
        m_writer->pollFailure();
}

Task<bool> X11ClipRecordingBackend::targetAvailable() {
    checkCancellation();
    if (m_target.windowID) {
        const bool matches = co_await m_environment.targetMatches(m_target);
        checkCancellation();
        co_return matches;
    }
    co_return ClipRecordingTargetPolicy::matches(m_target, m_environment.displays(), {}, false,
                                                 std::int32_t(getpid()));
}

void X11ClipRecordingBackend::releaseClosedResources() {
    if (m_captureMayBeActive || ((m_stream || m_writer) && !m_closed))
        return;
    m_stream.reset();
    m_writer.reset();
    m_overlay.reset();
    m_audio.clear();
}

} // namespace vistrel
