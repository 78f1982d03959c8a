#pragma once

#include "App/Recording/ClipCaptureTarget.h"
#include "App/Recording/ClipRecordingBackend.h"
#include "App/Recording/ClipRecordingTargetEnvironment.h"

#include "VistrelKit/Capture/ClipRecordingOptions.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class ClipWriter;
class PulseAudioSource;
class RecordingEventMonitor;
class RecordingOverlay;
class ScreenCapture;

// The production recording backend on X11: a screen stream of timed SHM grabs (one every
// 1/fps s, stamped with CLOCK_MONOTONIC at the grab, the pointer drawn in when asked), system
// audio and the microphone from PulseAudio, clicks and shortcuts drawn by the overlay, all
// into one ClipWriter over the staging file. Members run on the main thread, which also times
// the grabs; the pixels are read on the computation pool, audio on one reader thread per
// source, and the writer encodes on its own queue.
class X11ClipRecordingBackend final : public ClipRecordingBackend {
public:
    // System audio is source 0 when on; the microphone is the next one.
    X11ClipRecordingBackend(QString sourcePath, ClipCaptureTarget target,
                            ClipRecordingOptions options,
                            ClipRecordingTargetEnvironment environment,
                            std::shared_ptr<ScreenCapture> capture);
    // Over a writer that exists already, without a target: for the self-check of a writer
    // that never receives a frame.
    X11ClipRecordingBackend(QString sourcePath, std::shared_ptr<ClipWriter> writerForProbe);
    ~X11ClipRecordingBackend() override;

    QString sourcePath() const override { return m_sourcePath; }
    bool hasResources() const override;
    bool captureMayBeActive() const override { return m_captureMayBeActive; }
    bool startInFlight() const override { return m_startInFlight; }
    bool fileClosed() const override { return m_closed; }

    Task<void> authorize() override;
    Task<void> prepare() override;
    Task<void> start() override;
    Task<void> stop() override;
    Task<void> finish(double stoppedAt) override;
    Task<void> validate() override;
    Task<void> cancelWriter() override;
    void invalidate() override;
    void setPaused(bool paused) override;
    void pollFailure() override;
    Task<bool> targetAvailable() override;
    void releaseClosedResources() override;

    // The stream's frames lost because the encoder's queue was full.
    std::uint64_t droppedFrames() const;
    const std::shared_ptr<RecordingOverlay>& overlay() const { return m_overlay; }

private:
    struct Stream;

    void checkCancellation() const;
    Task<void> validatedContent();
    int audioSourceCount() const;
    void streamFailed(std::exception_ptr error);

    const QString m_sourcePath;
    ClipCaptureTarget m_target;
    ClipRecordingOptions m_options;
    ClipRecordingTargetEnvironment m_environment;
    std::shared_ptr<ScreenCapture> m_capture;
    std::shared_ptr<Stream> m_stream;
    std::shared_ptr<ClipWriter> m_writer;
    std::unique_ptr<RecordingEventMonitor> m_eventMonitor;
    std::shared_ptr<RecordingOverlay> m_overlay;
    std::vector<std::unique_ptr<PulseAudioSource>> m_audio;
    // The writer's callbacks reach the session only while this backend lives.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
    bool m_invalidated = false;
    bool m_closed = false;
    bool m_captureMayBeActive = false;
    bool m_startInFlight = false;
    // Declared last: its tasks end before the fields they use go.
    TaskScope m_tasks;
};

} // namespace vistrel
