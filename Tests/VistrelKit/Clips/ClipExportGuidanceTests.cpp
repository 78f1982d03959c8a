#include "VistrelKit/Clips/ClipExportGuidance.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

ClipDocument clip(PixelSize size, double seconds = 10, bool hasAudio = false) {
    ClipDocument document = ClipDocument::created(
        {QUuid::createUuid(), QStringLiteral("Clip"), size, ClipTime::fromSeconds(60),
         QStringLiteral("0f").repeated(32), false, hasAudio});
    document.range = {ClipTime{0, 60000}, ClipTime::fromSeconds(seconds)};
    return document;
}

TEST(ClipExportGuidanceTests, GifSizesScaleDownFlooredAndNeverBelowTwo) {
    const struct {
        PixelSize clip;
        int longEdge;
        PixelSize output;
    } cases[] = {
        {{1920, 1080}, 960, {960, 540}}, {{1920, 1080}, 640, {640, 360}},
        {{1080, 1920}, 960, {540, 960}}, {{3840, 2160}, 640, {640, 360}},
        {{1366, 768}, 960, {960, 539}},  {{1074, 604}, 960, {959, 539}},
        {{800, 600}, 960, {800, 600}},   {{3000, 2}, 640, {640, 2}},
        {{4, 1000}, 640, {2, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.clip.width << "x" << c.clip.height << "@" << c.longEdge);
        const auto guidance = ClipExportGuidance::make(clip(c.clip), {ClipFormat::gif, c.longEdge});
        ASSERT_TRUE(guidance);
        EXPECT_EQ(guidance->pixelSize, c.output);
        EXPECT_EQ(guidance->nominalFramesPerSecond, 10);
    }
}

TEST(ClipExportGuidanceTests, GifFramesAndTrimFollowTheRangeLength) {
    const struct {
        double seconds;
        std::optional<int> frames;
        bool requiresTrim;
    } cases[] = {
        {30.0, 300, false}, {30.01, std::nullopt, true}, {0.05, 1, false}, {0.15, 2, false},
        {2.5, 25, false},   {2.51, 26, false},           {0.3, 3, false},  {1.23, 13, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const auto guidance =
            ClipExportGuidance::make(clip({640, 480}, c.seconds), {ClipFormat::gif, 960});
        ASSERT_TRUE(guidance);
        EXPECT_EQ(guidance->frameCount, c.frames);
        EXPECT_EQ(guidance->requiresTrim, c.requiresTrim);
    }
}

TEST(ClipExportGuidanceTests, Mp4KeepsTheClipSizeAndSaysWhatBecomesOfSound) {
    for (const int longEdge : {640, 960}) {
        const auto guidance =
            ClipExportGuidance::make(clip({1366, 768}, 45, true), {ClipFormat::mp4, longEdge});
        ASSERT_TRUE(guidance);
        EXPECT_EQ(*guidance,
                  (ClipExportGuidance{{1366, 768},
                                      std::nullopt,
                                      std::nullopt,
                                      false,
                                      ClipExportGuidance::AudioPolicy::preservesSourceAudio}));
    }
    using Policy = ClipExportGuidance::AudioPolicy;
    const struct {
        ClipFormat format;
        bool hasAudio;
        Policy policy;
    } cases[] = {{ClipFormat::mp4, false, Policy::silentSource},
                 {ClipFormat::gif, true, Policy::removesSourceAudio},
                 {ClipFormat::gif, false, Policy::silentGIF}};
    for (const auto& c : cases)
        EXPECT_EQ(
            ClipExportGuidance::make(clip({640, 480}, 5, c.hasAudio), {c.format, 960})->audioPolicy,
            c.policy);
}

TEST(ClipExportGuidanceTests, RefusesUnknownLongEdgesAndBrokenManifests) {
    EXPECT_EQ(ClipExportGuidance::make(clip({640, 480}), {ClipFormat::mp4, 720}).error(),
              ClipFailure::invalid);
    EXPECT_EQ(ClipExportGuidance::make(clip({640, 480}), {ClipFormat::gif, 320}).error(),
              ClipFailure::invalid);
    ClipDocument newer = clip({640, 480});
    newer.schemaVersion = 3;
    EXPECT_EQ(ClipExportGuidance::make(newer, {ClipFormat::gif, 960}).error(),
              ClipFailure::unsupportedVersion);
}

TEST(ClipExportGuidanceTests, OutputChoicesKeepTheirMenuOrder) {
    EXPECT_EQ(options(ClipOutputChoice::mp4), (ClipExportOptions{ClipFormat::mp4, 960}));
    EXPECT_EQ(options(ClipOutputChoice::gif960), (ClipExportOptions{ClipFormat::gif, 960}));
    EXPECT_EQ(options(ClipOutputChoice::gif640), (ClipExportOptions{ClipFormat::gif, 640}));
    EXPECT_EQ(clipOutputChoice(2), ClipOutputChoice::gif640);
    EXPECT_EQ(clipOutputChoice(3), std::nullopt);
    EXPECT_EQ(fromRawValue<ClipFormat>("gif"), ClipFormat::gif);
    EXPECT_EQ(fromRawValue<ClipFormat>("GIF"), std::nullopt);
}

} // namespace
} // namespace vistrel
