#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct AVFormatContext;

namespace vistrel {

// One PulseAudio source read through FFmpeg's pulse input as 48 kHz stereo, on a reader thread
// of its own. The input stamps its packets with the wall clock less the latency; they are
// moved onto CLOCK_MONOTONIC, the clock the screen frames are stamped with, by the offset
// between the two clocks measured when the source opens.
class PulseAudioSource {
public:
    // What the default sink plays, and the default input.
    static inline const QString systemAudio = QStringLiteral("@DEFAULT_MONITOR@");
    static inline const QString microphone = QStringLiteral("@DEFAULT_SOURCE@");

    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;

    struct Buffer {
        // Interleaved stereo.
        std::vector<float> samples;
        // CLOCK_MONOTONIC seconds of the first sample.
        double time = 0;
    };

    // The reason, in FFmpeg's words, when the source cannot be opened.
    static Result<std::unique_ptr<PulseAudioSource>, QString> open(const QString& name);
    ~PulseAudioSource();
    PulseAudioSource(const PulseAudioSource&) = delete;
    PulseAudioSource& operator=(const PulseAudioSource&) = delete;

    // Delivers every buffer read to `deliver`, on the reader thread, until stop().
    void start(std::function<void(Buffer)> deliver);
    // Ends the reader thread; returns once it has ended.
    void stop();

private:
    PulseAudioSource(AVFormatContext* context, double monotonicOffset);
    void read();

    AVFormatContext* m_context;
    const double m_monotonicOffset;
    std::function<void(Buffer)> m_deliver;
    std::atomic<bool> m_stopping = false;
    std::thread m_reader;
};

} // namespace vistrel
