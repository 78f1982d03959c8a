#include "App/Setup/SetupCaptureIllustration.h"

#include "VistrelKit/Foundation/UserDefaults.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace vistrel {
namespace {

// 880 × 176 points on a screen of two pixels a point.
constexpr QSize pixels(1760, 352);
constexpr double scale = 2;

// One frame of the playing loop, painted whole into a 2× image the way the view paints it:
// the layers' presented values at the moment, the desktops blitted, the dimming, outline,
// badge, shot with its shadow, beam and cursor drawn over them.
void BM_SetupIllustrationFrame(benchmark::State& state) {
    const auto preferences = UserDefaults::inMemory();
    SetupCaptureIllustration view(nullptr, preferences.get());
    view.resize(880, 176);
    std::vector<OnboardingHeroState> samples;
    for (int index = 0; index < SetupCaptureIllustration::sampleCount; ++index)
        samples.push_back(OnboardingHeroState::state(index / 60.0, false));
    // The loop's animations, attached as a visible window would have them.
    for (auto& track : view.animationTracks(samples))
        track.layer->addAnimationGroup("hero." + track.keyPath, std::move(track.animations));
    QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
    double time = 0;
    for (auto _ : state) {
        // A moment the shot lands: selection, flash, beam and badge all show at some step.
        time = time < 2.6 ? time + 1.0 / 60 : 1.2;
        QPainter painter(&frame);
        painter.scale(scale, scale);
        painter.translate(0, 176);
        painter.scale(1, -1);
        view.root().paint(painter, time);
    }
    benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_SetupIllustrationFrame)->Unit(benchmark::kMillisecond);

// The yardstick: a plain fill of the same pixels and one blit of an image over them.
void BM_SetupIllustrationYardstick(benchmark::State& state) {
    QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(201, 211, 224));
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), Qt::white);
        painter.drawImage(0, 0, picture);
    }
    benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_SetupIllustrationYardstick)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vistrel
