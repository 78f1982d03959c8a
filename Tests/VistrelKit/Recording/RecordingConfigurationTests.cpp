#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Recording/RecordingConfiguration.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

Result<RecordingConfiguration, JsonError> decode(const QByteArray& text) {
    return decodeJson(
        [&] { return RecordingConfiguration::fromJson(*JsonText::parseOrdered(text)); });
}

TEST(RecordingConfigurationTests, OnlyFifteenThirtyOrSixtyFramesPass) {
    for (const std::int64_t fps : {15, 30, 60}) {
        RecordingConfiguration configuration;
        configuration.fps = fps;
        EXPECT_EQ(configuration.validated().value(), configuration);
    }
    for (const std::int64_t fps : {0, 24, 25, 120}) {
        RecordingConfiguration configuration;
        configuration.fps = fps;
        EXPECT_EQ(configuration.validated().error(), ClipFailure::invalid) << fps;
    }
}

TEST(RecordingConfigurationTests, JsonKeepsItsOrderAndDecodesWithoutValidating) {
    RecordingConfiguration configuration;
    configuration.fps = 24;
    configuration.quality = RecordingConfiguration::Quality::high;
    configuration.resolution = RecordingConfiguration::Resolution::hd;
    configuration.showsClicks = true;
    const QByteArray text = JsonText::serialize(configuration.toJson()).value();
    EXPECT_EQ(text,
              QByteArray(R"({"fps":24,"quality":"high","resolution":1280,)"
                         R"("systemAudio":false,"showsClicks":true,"showsShortcuts":false})"));
    EXPECT_EQ(decode(text).value(), configuration);
}

TEST(RecordingConfigurationTests, UnknownNamesOrMissingKeysFailDecoding) {
    const QByteArray text = JsonText::serialize(RecordingConfiguration().toJson()).value();
    for (const auto& [from, to] :
         {std::pair<const char*, const char*>{"\"balanced\"", "\"medium\""},
          {"3840", "2160"},
          {",\"showsShortcuts\":false", ""},
          {"\"systemAudio\":false", "\"systemAudio\":0"}}) {
        QByteArray changed = text;
        changed.replace(from, to);
        ASSERT_NE(changed, text);
        EXPECT_FALSE(decode(changed)) << changed.data();
    }
}

RecordingConfiguration configured(
    std::int64_t fps, RecordingConfiguration::Quality quality,
    RecordingConfiguration::Resolution resolution = RecordingConfiguration::Resolution::original) {
    RecordingConfiguration configuration;
    configuration.fps = fps;
    configuration.quality = quality;
    configuration.resolution = resolution;
    return configuration;
}

TEST(RecordingConfigurationTests, BitRateFollowsPixelsFramesAndQualityWithinItsBounds) {
    using Quality = RecordingConfiguration::Quality;
    const struct {
        PixelSize size;
        std::int64_t fps;
        Quality quality;
        std::int64_t expected;
    } cases[] = {
        {{1920, 1080}, 30, Quality::compact, 3'732'480},
        {{1920, 1080}, 30, Quality::balanced, 7'464'960},
        {{1920, 1080}, 30, Quality::high, 13'685'760},
        {{3024, 1964}, 30, Quality::balanced, 21'380'889},
        {{3840, 2160}, 60, Quality::high, 80'000'000},
        {{2, 2}, 15, Quality::compact, 250'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(configured(c.fps, c.quality).bitrate(c.size), c.expected);
    }
}

TEST(RecordingConfigurationTests, OutputSizeScalesDownToTheLongEdgeWithEvenSides) {
    using Resolution = RecordingConfiguration::Resolution;
    const struct {
        PixelSize source;
        Resolution resolution;
        PixelSize expected;
    } cases[] = {
        {{3024, 1964}, Resolution::original, {3024, 1964}},
        {{3024, 1964}, Resolution::fullHD, {1920, 1246}},
        {{3024, 1964}, Resolution::hd, {1280, 830}},
        {{5120, 2880}, Resolution::original, {3840, 2160}},
        {{1366, 768}, Resolution::hd, {1280, 718}},
        {{1001, 3}, Resolution::hd, {1000, 2}},
        {{32'768, 2}, Resolution::hd, {1280, 2}},
        {{1001, 999}, Resolution::original, {1000, 998}},
        {{1921, 1081}, Resolution::fullHD, {1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source.width << "x" << c.source.height);
        const auto size = configured(30, RecordingConfiguration::Quality::balanced, c.resolution)
                              .outputSize(c.source);
        ASSERT_TRUE(size);
        EXPECT_EQ(*size, c.expected);
    }
}

TEST(RecordingConfigurationTests, OutputSizeRefusesBadSourcesAndFrameRates) {
    const auto balanced = configured(30, RecordingConfiguration::Quality::balanced);
    for (const PixelSize source : {PixelSize{1, 100}, PixelSize{40'000, 100}, PixelSize{100, 0}})
        EXPECT_EQ(balanced.outputSize(source).error(), ClipFailure::invalid)
            << source.width << "x" << source.height;
    EXPECT_EQ(
        configured(24, RecordingConfiguration::Quality::balanced).outputSize({1920, 1080}).error(),
        ClipFailure::invalid);
}

} // namespace
} // namespace vistrel
