#pragma once

#include <QProcess>
#include <QString>

#include <cmath>
#include <cstring>
#include <vector>

namespace vistrel::testing {

// The first audio track of a movie as mono float samples at 48 kHz, decoded by ffmpeg.
inline std::vector<float> decodedAudio(const QString& movie) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", movie, "-map", "0:a:0", "-ac", "1", "-ar", "48000",
                            "-f", "f32le", "-"});
    if (!ffmpeg.waitForFinished(60000))
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// The amplitude of one frequency in the samples (Goertzel), about 0.5 for a full-scale sine.
inline double toneAmplitude(const std::vector<float>& samples, double frequency,
                            double rate = 48000) {
    if (samples.empty())
        return 0;
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
    double previous = 0;
    double earlier = 0;
    for (const float sample : samples) {
        const double current = sample + coefficient * previous - earlier;
        earlier = previous;
        previous = current;
    }
    const double power = previous * previous + earlier * earlier - coefficient * previous * earlier;
    return std::sqrt(std::max(power, 0.0)) / double(samples.size());
}

} // namespace vistrel::testing
