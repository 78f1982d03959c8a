#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Recognition/RecognizedText.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"
#include "VistrelKit/Recognition/TextRecognitionGeometry.h"
#include "VistrelKit/Recognition/TextRecognitionIdentity.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

TextRecognitionConfiguration configured(QStringList languages) {
    return {.languages = std::move(languages),
            .automaticallyDetectsLanguage = true,
            .usesLanguageCorrection = true,
            .region = std::nullopt,
            .recognizesQRCodes = true};
}

TEST(TextRecognitionConfigurationTests, LanguagesResolveToTheRecognisersSpelling) {
    const struct {
        QStringList supported;
        QStringList configured;
        QStringList expected;
    } cases[] = {
        {{"en-US", "ko-KR"}, {"EN_us", "fr-FR", "en-US"}, {"en-US"}},
        {{"en-US", "en_US"}, {"en-us"}, {"en-US"}},
        {{"en-US", "ko-KR"}, {" ko_kr\n", "en-US"}, {"ko-KR", "en-US"}},
        {{"en-US", "ko-KR"}, {"ko-KR", "fr-FR", "KO-kr"}, {"ko-KR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.join(',').toStdString());
        EXPECT_EQ(configured(c.configured).supportedLanguages(c.supported).value(), c.expected);
    }
}

TEST(TextRecognitionConfigurationTests, NoSupportedLanguageCarriesTheConfiguredList) {
    for (const QStringList& languages : {QStringList(), QStringList{"fr_FR "}}) {
        const auto resolved = configured(languages).supportedLanguages({"en-US", "ko-KR"});
        ASSERT_FALSE(resolved);
        EXPECT_EQ(resolved.error(), TextRecognitionFailure{languages});
    }
}

TEST(TextRecognitionConfigurationTests, JsonNeedsEveryKeyButTheRegion) {
    TextRecognitionConfiguration withRegion = configured({"ko-KR"});
    withRegion.region = PixelRect{1, 2, 3, 4};
    for (const TextRecognitionConfiguration& configuration : {configured({}), withRegion})
        EXPECT_EQ(TextRecognitionConfiguration::fromJson(configuration.toJson()), configuration);
    EXPECT_FALSE(configured({}).toJson().contains("region"));

    for (const char* key : {"languages", "automaticallyDetectsLanguage", "usesLanguageCorrection",
                            "recognizesQRCodes"}) {
        SCOPED_TRACE(key);
        Json json = withRegion.toJson();
        json.erase(key);
        EXPECT_FALSE(decodeJson([&] { return TextRecognitionConfiguration::fromJson(json); }));
    }
    Json lone = withRegion.toJson();
    lone["languages"] = "ko-KR";
    EXPECT_FALSE(decodeJson([&] { return TextRecognitionConfiguration::fromJson(lone); }));
}

TEST(TextRecognitionGeometryTests, RegionsAreRoundedOutwardAndCutToTheImage) {
    const PixelSize image{100, 100};
    EXPECT_EQ(TextRecognitionGeometry::region(std::nullopt, image).value(),
              (PixelRect{0, 0, 100, 100}));
    EXPECT_EQ(TextRecognitionGeometry::region(PixelRect{-5.5, -5.5, 10, 10}, image).value(),
              (PixelRect{0, 0, 5, 5}));
    EXPECT_EQ(TextRecognitionGeometry::region(PixelRect{10.2, 20.7, 5.1, 0.2}, image).value(),
              (PixelRect{10, 20, 6, 1}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const PixelRect& refused :
         {PixelRect{200, 200, 10, 10}, PixelRect{0, 0, 0, 10}, PixelRect{0, 0, 10, -1},
          PixelRect{nan, 0, 10, 10}, PixelRect{0, 0, infinity, 10}, PixelRect{-10, 0, 10, 10}}) {
        SCOPED_TRACE(refused.x);
        EXPECT_EQ(TextRecognitionGeometry::region(refused, image).error(),
                  DocumentFailure::invalid);
    }
}

TEST(TextRecognitionGeometryTests, NormalisedBoxesBecomeTopLeftPixels) {
    const auto bounds = TextRecognitionGeometry::bounds(Rect(0.25, 0.5, 0.5, 0.25), {200, 100},
                                                        PixelRect{7, 9, 200, 100});
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->output, (PixelRect{50, 25, 100, 25}));
    EXPECT_EQ(bounds->source, (PixelRect{57, 34, 100, 25}));

    const auto clipped =
        TextRecognitionGeometry::bounds(Rect(0.5, -0.5, 1, 1), {200, 100}, PixelRect{});
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->output, (PixelRect{100, 50, 100, 50}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Rect& none : {Rect(1.5, 0, 1, 1), Rect(0, 0, 0, 1), Rect(nan, 0, 1, 1),
                             Rect(0, 1, 1, 1), Rect(0, 0, 1, -1)})
        EXPECT_FALSE(TextRecognitionGeometry::bounds(none, {200, 100}, PixelRect{}));
    EXPECT_FALSE(TextRecognitionGeometry::bounds(Rect(0, 0, 1, 1), {0, 100}, PixelRect{}));
}

RecognizedText resultWithLines(std::initializer_list<QString> lines) {
    const ShotDocument document = ShotDocument::make(QUuid::createUuid(), "Shot", {4, 4});
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    RecognizedText result{.input = TextRecognitionIdentity(
                              RenderSnapshot::fromImage(image, document, DocumentAssets::empty()))};
    for (const QString& line : lines)
        result.blocks.push_back({line, 1, {}, {}});
    return result;
}

TEST(RecognizedTextTests, LinesJoinWithLineFeedsAndFlattenToSpaces) {
    EXPECT_EQ(resultWithLines({}).text(), QString());
    EXPECT_EQ(resultWithLines({"a", "b"}).text(), "a\nb");
    EXPECT_EQ(resultWithLines({"a", "b"}).text(true), "a b");
    EXPECT_EQ(resultWithLines({"a\r", QStringLiteral(u"b\u2028c\u0085d")}).text(true), "a  b c d");
    EXPECT_EQ(resultWithLines({"a\r", "b"}).text(false), "a\r\nb");
}

TEST(TextRecognitionIdentityTests, ImageContentOutlivesANewRevisionOnly) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), "Shot", {8, 8});
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const RenderSnapshot snapshot =
        RenderSnapshot::fromImage(image, document, DocumentAssets::empty());
    const TextRecognitionIdentity identity(snapshot);

    document.revision += 1;
    const RenderSnapshot newer(snapshot.asset(), document, DocumentAssets::empty());
    EXPECT_TRUE(identity.matches(snapshot));
    EXPECT_FALSE(identity.matches(newer));
    EXPECT_TRUE(identity.matchesImageContent(newer));

    document.edits.crop = PixelRect{0, 0, 4, 4};
    EXPECT_FALSE(identity.matchesImageContent(
        RenderSnapshot(snapshot.asset(), document, DocumentAssets::empty())));
    document.edits.crop.reset();
    document.content = DocumentContentKind::composition;
    document.schemaVersion = ShotDocument::currentSchemaVersion;
    EXPECT_FALSE(identity.matchesImageContent(
        RenderSnapshot(snapshot.asset(), document, DocumentAssets::empty())));
}

} // namespace
} // namespace vistrel
