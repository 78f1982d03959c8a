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

} // namespace
} // namespace vistrel
