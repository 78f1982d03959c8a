#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vistrel {

// One PulseAudio source read as 48 kHz stereo, on a reader thread of its own, stamped on
// CLOCK_MONOTONIC, the clock the screen frames are stamped with. The reader is FFmpeg's pulse
// input in a module of its own (vistrel-pulse-input.so), loaded by the first open: FFmpeg's
// device libraries and the dozens they need stay out of every start that records nothing.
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

    // The reason, in FFmpeg's words (or the loader's, without the module), when the source
    // cannot be opened.
    static Result<std::unique_ptr<PulseAudioSource>, QString> open(const QString& name);
    virtual ~PulseAudioSource() = default;

    // Delivers every buffer read to `deliver`, on the reader thread, until stop().
    virtual void start(std::function<void(Buffer)> deliver) = 0;
    // Ends the reader thread; returns once it has ended.
    virtual void stop() = 0;

    // What the module exports to open one; on failure it returns null and sets `failure`. The
    // caller owns what it returns.
    using Opener = PulseAudioSource* (*)(const QString& name, QString* failure);
    static constexpr const char* openerName = "vistrelOpenPulseAudioSource";

protected:
    PulseAudioSource() = default;
    PulseAudioSource(const PulseAudioSource&) = delete;
    PulseAudioSource& operator=(const PulseAudioSource&) = delete;
};

} // namespace vistrel
