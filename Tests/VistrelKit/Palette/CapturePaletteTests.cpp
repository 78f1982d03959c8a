#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Palette/CapturePalette.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Configuration = CapturePalette::Configuration;
using Mode = CapturePalette::Mode;
using Phase = CapturePalette::Phase;
using ValidationError = CapturePalette::ValidationError;

Configuration wideRegion() {
    Configuration configuration;
    configuration.regionPreset = CaptureRegionPreset{CaptureRegionPreset::Kind::ratio, 16, 9};
    return configuration;
}

CapturePalette::Failure failureOf(const Configuration& configuration, bool microphone = true) {
    const auto checked = configuration.validate(microphone);
    EXPECT_FALSE(checked);
    return checked ? CapturePalette::Failure() : checked.error();
}

TEST(CapturePaletteTests, RememberedDataIsExactlyTheStoredForm) {
    EXPECT_EQ(wideRegion().rememberedData(),
              QByteArray(R"({"mode":"region","delay":0,"showsPointer":true,)"
                         R"("regionPreset":{"kind":"ratio","width":16,"height":9}})"));
    Configuration recording = wideRegion();
    recording.mode = Mode::recordRegion;
    recording.microphone = true;
    recording.windowOptions = WindowCaptureOptions();
    recording.recording = RecordingConfiguration();
    const QByteArray data = recording.rememberedData().value();
    EXPECT_FALSE(data.contains("microphone"));
    EXPECT_LT(data.indexOf("windowOptions"), data.indexOf("recording"));
    Configuration restored = recording;
    restored.microphone = false;
    EXPECT_EQ(Configuration::restored(data), restored);
}

TEST(CapturePaletteTests, CompleteFormCarriesTheMicrophone) {
    Configuration configuration = wideRegion();
    configuration.mode = Mode::recordDisplay;
    configuration.microphone = true;
    configuration.recording = RecordingConfiguration();
    const QByteArray text = JsonText::serialize(configuration.toJson()).value();
    EXPECT_TRUE(text.startsWith(R"({"mode":"recordDisplay","delay":0,"microphone":true,)"
                                R"("showsPointer":true,"recording":)"));
    EXPECT_EQ(
        decodeJson([&] { return Configuration::fromJson(*JsonText::parseOrdered(text)); }).value(),
        configuration);
}

TEST(CapturePaletteTests, DamagedOrBrokenRecordsRestoreTheDefault) {
    const Configuration standard;
    const char* records[] = {
        "",
        "not json",
        "{}",
        "[]",
        R"({"mode":"region","delay":3,"showsPointer":true})",
        R"({"mode":"video","delay":0,"showsPointer":true})",
        R"({"mode":"region","delay":0,"showsPointer":1})",
        R"({"mode":"region","delay":0,"showsPointer":true,"regionPreset":{"kind":"ratio"}})",
        // Records that decode but break their rules would refuse every confirmation.
        R"({"mode":"region","delay":0,"showsPointer":false,)"
        R"("regionPreset":{"kind":"fixedPixels","width":0,"height":400}})",
        R"({"mode":"recordDisplay","delay":5,"showsPointer":false,"recording":{"fps":24,)"
        R"("quality":"high","resolution":1920,"systemAudio":true,"showsClicks":true,)"
        R"("showsShortcuts":true}})",
        R"({"mode":"window","delay":0,"showsPointer":true,"windowOptions":{)"
        R"("includesShadow":true,"includesCursor":false,"capturesOffscreenPortion":false,)"
        R"("trimTransparentEdges":true,"background":"black"}})",
    };
    EXPECT_EQ(Configuration::restored(std::nullopt), standard);
    for (const char* record : records)
        EXPECT_EQ(Configuration::restored(QByteArray(record)), standard) << record;
}

TEST(CapturePaletteTests, RestoringIgnoresTheMicrophoneUnknownKeysAndNulls) {
    const Configuration restored = Configuration::restored(
        QByteArray(R"({"microphone":true,"showsPointer":false,"extra":[1],"regionPreset":null,)"
                   R"("mode":"recordDisplay","delay":10})"));
    EXPECT_EQ(restored.mode, Mode::recordDisplay);
    EXPECT_EQ(restored.delay, CapturePalette::Delay::tenSeconds);
    EXPECT_FALSE(restored.microphone);
    EXPECT_FALSE(restored.showsPointer);
    EXPECT_EQ(restored.regionPreset, std::nullopt);
}

TEST(CapturePaletteTests, ValidationChecksRecordsBeforeTheMicrophone) {
    Configuration broken;
    broken.recording = RecordingConfiguration{.fps = 24};
    broken.regionPreset = CaptureRegionPreset{CaptureRegionPreset::Kind::ratio, 8'000, 8'001};
    broken.microphone = true;
    EXPECT_EQ(failureOf(broken), CapturePalette::Failure(ClipFailure::invalid));
    broken.recording.reset();
    EXPECT_EQ(failureOf(broken), CapturePalette::Failure(DocumentFailure::invalid));
    broken.regionPreset->height = 8'000;
    EXPECT_EQ(failureOf(broken),
              CapturePalette::Failure(ValidationError::microphoneRequiresRecording));
    // A still-image mode says so even where no microphone exists.
    EXPECT_EQ(failureOf(broken, false),
              CapturePalette::Failure(ValidationError::microphoneRequiresRecording));
    broken.mode = Mode::recordDisplay;
    EXPECT_TRUE(broken.validate(true));
    EXPECT_EQ(failureOf(broken, false),
              CapturePalette::Failure(ValidationError::microphoneUnsupported));
    Configuration trimmed;
    trimmed.windowOptions = WindowCaptureOptions{
        .trimTransparentEdges = true, .background = WindowCaptureOptions::Background::black};
    EXPECT_EQ(failureOf(trimmed), CapturePalette::Failure(DocumentFailure::invalid));
}

TEST(CapturePaletteTests, PhasesOfOneOpening) {
    CapturePalette palette(wideRegion());
    EXPECT_FALSE(palette.configure({}));
    EXPECT_EQ(palette.configuration(), wideRegion());
    EXPECT_FALSE(palette.cancel());
    EXPECT_TRUE(palette.open());
    EXPECT_FALSE(palette.open());
    EXPECT_EQ(palette.phase(), Phase::ready);

    Configuration invalid;
    invalid.microphone = true;
    EXPECT_TRUE(palette.configure(invalid));
    EXPECT_EQ(palette.beginExecution(true).error(),
              CapturePalette::Failure(ValidationError::microphoneRequiresRecording));
    EXPECT_EQ(palette.phase(), Phase::ready);

    EXPECT_TRUE(palette.configure(wideRegion()));
    const auto request = palette.beginExecution(false).value();
    ASSERT_TRUE(request);
    EXPECT_TRUE(palette.isDispatching());
    EXPECT_EQ(palette.complete(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(palette.phase(), Phase::dispatching);
    EXPECT_EQ(palette.complete(request->id), wideRegion());
    EXPECT_EQ(palette.phase(), Phase::dispatched);
    EXPECT_EQ(palette.complete(request->id), std::nullopt);
    EXPECT_FALSE(palette.cancel());
    EXPECT_EQ(palette.beginExecution(false).value(), std::nullopt);

    EXPECT_TRUE(palette.open());
    const auto cancelled = palette.beginExecution(false).value();
    EXPECT_TRUE(palette.cancel());
    EXPECT_EQ(palette.phase(), Phase::closed);
    EXPECT_EQ(palette.complete(cancelled->id), std::nullopt);
    EXPECT_EQ(palette.configuration(), wideRegion());
}

TEST(CapturePaletteTests, EachExecutionMakesANewRequest) {
    CapturePalette palette;
    palette.open();
    const QUuid first = palette.beginExecution(false).value()->id;
    palette.complete(first);
    palette.open();
    EXPECT_NE(palette.beginExecution(false).value()->id, first);
}

} // namespace
} // namespace vistrel
