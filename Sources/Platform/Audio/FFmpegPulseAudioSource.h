#pragma once

#include "Platform/Audio/PulseAudioSource.h"

#include <atomic>
#include <thread>

struct AVFormatContext;

namespace vistrel {

// A PulseAudio source through FFmpeg's pulse input, built into the module vistrel-pulse-input.so
// only. The input stamps its packets with the wall clock less the latency; they are moved onto
// CLOCK_MONOTONIC by the offset between the two clocks measured when the source opens.
class FFmpegPulseAudioSource final : public PulseAudioSource {
public:
    static Result<std::unique_ptr<PulseAudioSource>, QString> open(const QString& name);
    ~FFmpegPulseAudioSource() override;

    void start(std::function<void(Buffer)> deliver) override;
    void stop() override;

private:
    FFmpegPulseAudioSource(AVFormatContext* context, double monotonicOffset);
    void read();

    AVFormatContext* m_context;
    const double m_monotonicOffset;
    std::function<void(Buffer)> m_deliver;
    std::atomic<bool> m_stopping = false;
    std::thread m_reader;
};

} // namespace vistrel
