#pragma once

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// The amplitude of one frequency in its loudest half second (windows a quarter second apart):
// how loud a tone was while it played, however long the recording around it lasted.
inline double peakToneAmplitude(const std::vector<float>& samples, double frequency,
                                double rate = 48000) {
    const auto window = std::size_t(rate / 2);
    double peak = 0;
    for (std::size_t start = 0; start + window <= samples.size(); start += window / 2) {
        const std::vector<float> part(samples.begin() + std::ptrdiff_t(start),
                                      samples.begin() + std::ptrdiff_t(start + window));
        peak = std::max(peak, toneAmplitude(part, frequency, rate));
    }
    return peak;
}

} // namespace vistrel::testing
