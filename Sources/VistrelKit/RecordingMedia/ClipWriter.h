#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Recording/RecordingConfiguration.h"
#include "VistrelKit/Recording/RecordingTimeline.h"
#include "VistrelKit/RecordingMedia/RecordingOverlay.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel {

// Writes one screen recording into one fragmented MP4: H.264 without B-frames and one AAC
// track per audio source, paused stretches cut out, the overlay drawn into every frame and the
// last picture held to the end of the active time. A fragment is written every 10 s, so a
// recording cut off by a crash plays up to its last fragment. Every sample and state change is
// handled on the writer's own serial queue; the encoders never hold up the capture: a frame
// that finds the queue full is dropped and counted.
class ClipWriter final : public std::enable_shared_from_this<ClipWriter> {
public:
    // One screen frame, 32-bit BGRA, stamped with CLOCK_MONOTONIC seconds at the grab.
    struct Frame {
        QImage image;
        double time = 0;
    };
    // Interleaved stereo float samples at 48 kHz; `time` is the first sample's, on the
    // frames' clock.
    struct AudioBuffer {
        std::vector<float> samples;
        double time = 0;
    };

    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;
    static constexpr std::int64_t audioBitRate = 128000;
    static constexpr int timescale = 60000;
    static constexpr double fragmentSeconds = 10;
    // Frames queued for the encoder at most; more are dropped.
    static constexpr int queuedFrameLimit = 3;

    // Fails with ClipFailure::invalid for an invalid configuration, a side outside 2...3840 or
    // more than two audio sources; FFmpeg's own errors when the file or an encoder cannot be
    // made. The file exists, with its header, from here on.
    static Result<std::shared_ptr<ClipWriter>, ClipMediaError>
    create(QString path, PixelSize size, RecordingConfiguration configuration,
           int audioSourceCount);
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Any thread.
    void append(Frame frame);
    // Any thread; a source outside 0...audioSourceCount-1 is ignored.
    void appendAudio(AudioBuffer buffer, int source);
    // Any thread; `time` on the frames' clock.
    void setPaused(bool paused, double time);
    // Any thread, as often as wanted: at most one check of the file is queued at a time.
    void pollFailure();

    // Ends once every sample and change queued before it has been handled.
    Task<void> settled();

    // Ends the movie: at least one frame long, at least the active time up to `stoppedAt`
    // (or `elapsed` when given), the last picture held to the end; two audio tracks are mixed
    // into one before it returns. No frame is ClipFailure::noFrames. Several callers receive
    // the same outcome; after cancel() it throws CancellationError.
    Task<Result<void, ClipMediaError>> finish(std::optional<double> elapsed,
                                              std::optional<double> stoppedAt);
    // Abandons writing; a file with at least one fragment stays for recovery, one without
    // frames goes. During the mix it waits for the mix and the outcome becomes cancellation.
    Task<void> cancel();

    // Set before samples flow; used on the queue.
    std::shared_ptr<RecordingOverlay> overlay;
    std::function<void()> onFirstFrame;
    std::function<void(const ClipMediaError&)> onFailure;

    std::uint64_t droppedFrames() const { return m_droppedFrames.load(); }
    const QString& path() const { return m_path; }
    const PixelSize& size() const { return m_size; }
    const Executor& sampleQueue() const { return m_queue; }

private:
    struct Encoding;
    struct Outcome {
        Result<void, ClipMediaError> result;
        bool cancelled = false;
    };

    ClipWriter(QString path, PixelSize size, RecordingConfiguration configuration);

    // On the queue.
    void writeFrame(Frame frame);
    void writeAudio(AudioBuffer buffer, int source);
    void checkFile();
    void fail(ClipMediaError error);
    Task<Outcome> finishing(std::shared_ptr<ClipWriter> self, std::optional<double> elapsed,
                            double stoppedAt);
    Result<void, ClipMediaError> closeFile(double endSeconds);
    void abandonFile();
    void complete(Outcome outcome);
    std::optional<double> fileTime(double time) const;

    const QString m_path;
    const PixelSize m_size;
    const RecordingConfiguration m_configuration;
    SerialExecutor m_queue;
    std::unique_ptr<Encoding> m_encoding;
    RecordingTimeline m_timeline;
    std::optional<std::int64_t> m_firstTicks;
    std::optional<std::int64_t> m_lastTicks;
    QImage m_latest;
    std::optional<double> m_startedAt;
    bool m_finishing = false;
    bool m_mixing = false;
    bool m_cancelRequested = false;
    std::optional<ClipMediaError> m_failure;
    std::optional<Outcome> m_terminal;
    std::optional<TaskHandle<Outcome>> m_finish;
    std::atomic<int> m_queuedFrames = 0;
    std::atomic<std::uint64_t> m_droppedFrames = 0;
    std::mutex m_pollLock;
    bool m_pollPending = false;
    // Declared last: its tasks end before the fields they use go.
    TaskScope m_tasks;
};

} // namespace vistrel
