#include "FakeTextRecognitionEngine.h"
#include "RecognitionFixtures.h"

#include "VistrelKit/Recognition/TextRecognizer.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::automaticConfiguration;
using testing::FakeTextRecognitionEngine;

RenderSnapshot plainSnapshot(PixelSize size = {200, 100},
                             std::optional<OutputStyle> style = std::nullopt) {
    return testing::snapshotOfImage(testing::filledImage(size), style);
}

TextObservation fakeLine(QString text, Rect box) {
    return {box, TextObservation::Candidate{std::move(text), 0.75f}};
}

Result<RecognizedText, TextRecognizer::Failure>
recognizedByFake(const RenderSnapshot& snapshot, const TextRecognitionConfiguration& configuration,
                 FakeTextRecognitionEngine& engine) {
    return runUntilComplete(TextRecognizer::recognize(snapshot, configuration, engine));
}

TEST(TextRecognizerTests, LinesAndCodesAreBoxedInOutputAndSourcePixels) {
    FakeTextRecognitionEngine engine;
    engine.lines = {fakeLine("first", Rect(0.25, 0.5, 0.5, 0.25)),
                    {Rect(0, 0, 1, 1), std::nullopt},
                    fakeLine("outside", Rect(2, 2, 1, 1)),
                    fakeLine("second", Rect(0, 0, 1, 0.25))};
    engine.codes = {{Rect(0, 0.5, 0.25, 0.5), QString("payload")},
                    {Rect(0, 0, 0.5, 0.5), std::nullopt},
                    {Rect(0, 0, 0.5, 0.5), QString(65'537, 'x')},
                    {Rect(0.5, 0, 0.5, 0.5), QString(65'536, 'y')}};
    const RenderSnapshot snapshot = plainSnapshot();
    const RecognizedText result =
        recognizedByFake(snapshot, automaticConfiguration(), engine).value();
    ASSERT_EQ(result.blocks.size(), 2u);
    EXPECT_EQ(result.blocks[0],
              (RecognizedTextBlock{"first", 0.75f, {50, 25, 100, 25}, {50, 25, 100, 25}}));
    EXPECT_EQ(result.blocks[1].outputBounds, (PixelRect{0, 75, 200, 25}));
    EXPECT_EQ(result.text(), "first\nsecond");
    ASSERT_EQ(result.qrCodes.size(), 2u);
    EXPECT_EQ(result.qrCodes[0], (RecognizedCode{"payload", {0, 0, 50, 50}, {0, 0, 50, 50}}));
    EXPECT_EQ(result.qrCodes[1].value.size(), 65'536);
    EXPECT_EQ(result.input, TextRecognitionIdentity(snapshot));
    EXPECT_EQ(result.imageSize, (PixelSize{200, 100}));
    EXPECT_EQ(result.sourceRect, (PixelRect{0, 0, 200, 100}));
    EXPECT_EQ(result.recognitionRevision, 3);
    EXPECT_EQ(engine.lastOptions.recognitionLanguages, (QStringList{"ko-KR", "en-US"}));
    EXPECT_TRUE(engine.lastOptions.automaticallyDetectsLanguage);
    EXPECT_TRUE(engine.lastOptions.usesLanguageCorrection);
}

TEST(TextRecognizerTests, ARegionAcrossTheEdgeIsClippedAndBoxesReferToTheWholeImage) {
    FakeTextRecognitionEngine engine;
    engine.lines = {fakeLine("edge", Rect(0, 0, 1, 1))};
    const RecognizedText result =
        recognizedByFake(plainSnapshot(), automaticConfiguration(PixelRect{-10, 50.5, 100, 80}),
                         engine)
            .value();
    EXPECT_EQ(engine.lastImageSize, QSize(90, 50));
    ASSERT_EQ(result.blocks.size(), 1u);
    EXPECT_EQ(result.blocks[0].outputBounds, (PixelRect{0, 50, 90, 50}));
    EXPECT_EQ(result.configuration.region, (PixelRect{-10, 50.5, 100, 80}));
}

TEST(TextRecognizerTests, SourceBoundsFollowAQuarterTurnBack) {
    FakeTextRecognitionEngine engine;
    // The top-left quarter of the turned output, 100 by 200.
    engine.lines = {fakeLine("turned", Rect(0, 0.75, 0.5, 0.25))};
    const OutputStyle turned{{OutputTransform::Rotation::clockwise90, false, false}, std::nullopt};
    const RecognizedText result =
        recognizedByFake(plainSnapshot({200, 100}, turned), automaticConfiguration(), engine)
            .value();
    EXPECT_EQ(result.imageSize, (PixelSize{100, 200}));
    ASSERT_EQ(result.blocks.size(), 1u);
    EXPECT_EQ(result.blocks[0].outputBounds, (PixelRect{0, 0, 50, 50}));
    EXPECT_EQ(result.blocks[0].sourceBounds, (PixelRect{0, 50, 50, 50}));
}

TEST(TextRecognizerTests, WithoutQRCodesNoBarcodePassRuns) {
    FakeTextRecognitionEngine engine;
    engine.codes = {{Rect(0, 0, 0.5, 0.5), QString("payload")}};
    const RecognizedText result =
        recognizedByFake(plainSnapshot(), automaticConfiguration(std::nullopt, false), engine)
            .value();
    EXPECT_TRUE(result.qrCodes.empty());
    EXPECT_TRUE(result.blocks.empty());
    EXPECT_EQ(result.text(), QString());
    EXPECT_EQ(engine.codePerforms, 0);
}

TEST(TextRecognizerTests, RefusedInputFailsBeforeThePixelsAreRead) {
    FakeTextRecognitionEngine engine;
    TextRecognitionConfiguration french = automaticConfiguration();
    french.languages = {"fr-FR", "de_DE"};
    EXPECT_EQ(recognizedByFake(plainSnapshot(), french, engine).error(),
              TextRecognizer::Failure(TextRecognitionFailure{{"fr-FR", "de_DE"}}));

    TextRecognitionConfiguration partly = automaticConfiguration();
    partly.languages = {"fr-FR", "en_us"};
    const RecognizedText narrowed = recognizedByFake(plainSnapshot(), partly, engine).value();
    EXPECT_EQ(narrowed.recognitionLanguages, QStringList{"en-US"});
    EXPECT_EQ(narrowed.configuration.languages, (QStringList{"fr-FR", "en_us"}));
    EXPECT_EQ(engine.textPerforms, 1);

    for (const PixelRect& region : {PixelRect{300, 0, 10, 10}, PixelRect{0, 0, 0, 10}})
        EXPECT_EQ(recognizedByFake(plainSnapshot(), automaticConfiguration(region), engine).error(),
                  TextRecognizer::Failure(DocumentFailure::invalid));

    const RenderSnapshot snapshot = plainSnapshot();
    ShotDocument resized = snapshot.document();
    resized.pixelSize = {201, 100};
    const int queries = engine.languageQueries;
    EXPECT_EQ(recognizedByFake(RenderSnapshot(snapshot.asset(), resized, DocumentAssets::empty()),
                               automaticConfiguration(), engine)
                  .error(),
              TextRecognizer::Failure(ImageFailure::invalidSize));
    EXPECT_EQ(engine.languageQueries, queries);
    EXPECT_EQ(engine.textPerforms, 1);
}

TEST(TextRecognizerTests, CancellingARunningRecognitionFreesItsSlotForTheNextWaiter) {
    FakeTextRecognitionEngine engine;
    engine.holding = true;
    engine.lines = {fakeLine("done", Rect(0, 0, 1, 1))};
    const RenderSnapshot snapshot = plainSnapshot();
    TaskScope scope(MainExecutor::shared());
    auto first = scope.spawn(TextRecognizer::recognize(snapshot, automaticConfiguration(), engine));
    auto second =
        scope.spawn(TextRecognizer::recognize(snapshot, automaticConfiguration(), engine));
    runUntil([&] { return engine.held == 2; });
    auto third = scope.spawn(TextRecognizer::recognize(snapshot, automaticConfiguration(), engine));
    runUntil([] { return AsyncWorkScheduler::shared().waitingCount() == 1; });
    EXPECT_EQ(engine.textPerforms, 2);

    first.cancel();
    EXPECT_THROW(runUntilComplete(first), CancellationError);
    runUntil([&] { return engine.held == 2; });
    EXPECT_EQ(engine.textPerforms, 3);
    engine.release();
    EXPECT_EQ(runUntilComplete(second)->text(), "done");
    EXPECT_EQ(runUntilComplete(third)->text(), "done");
    EXPECT_EQ(AsyncWorkScheduler::shared().runningCount(), 0);
}

} // namespace
} // namespace vistrel
