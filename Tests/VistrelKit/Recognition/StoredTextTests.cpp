#include "RecognitionFixtures.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Recognition/StoredText.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace vistrel {
namespace {

RenderSnapshot storedSnapshotOf(const ShotDocument& document) {
    const QImage image = testing::filledImage(document.pixelSize, QColor(30, 90, 160));
    return RenderSnapshot::fromImage(image, document, DocumentAssets::empty());
}

const TextRecognitionConfiguration storedConfiguration = testing::automaticConfiguration();

StoredText validText() {
    const ShotDocument document = ShotDocument::make(QUuid::createUuid(), "Shot", {40, 30});
    return StoredText{
        .identity =
            StoredTextIdentity::make(storedSnapshotOf(document), storedConfiguration).value(),
        .revision = 1,
        .modifiedAt = QDateTime::currentDateTimeUtc(),
        .original = "original",
        .edited = "edited",
        .qrCodes = {{"code", {1, 2, 3, 4}, {1, 2, 3, 4}}}};
}

TEST(StoredTextTests, LimitsPassAtTheEdgeAndFailOneBeyond) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A Hangul syllable takes three UTF-8 bytes.
    const QString textAtLimit = QString(u'가').repeated(174'762) + "xx";
    const struct {
        const char* name;
        std::function<void(StoredText&)> change;
        std::optional<DocumentFailure> expected;
    } cases[] = {
        {"unchanged", [](StoredText&) {}, std::nullopt},
        {"original of 524,288 bytes", [&](StoredText& t) { t.original = textAtLimit; },
         std::nullopt},
        {"original of 524,289 bytes", [&](StoredText& t) { t.original = textAtLimit + "x"; },
         DocumentFailure::invalid},
        {"edited of 524,289 bytes", [&](StoredText& t) { t.edited = textAtLimit + "x"; },
         DocumentFailure::invalid},
        {"256 codes", [](StoredText& t) { t.qrCodes.resize(256, t.qrCodes.front()); },
         std::nullopt},
        {"257 codes", [](StoredText& t) { t.qrCodes.resize(257, t.qrCodes.front()); },
         DocumentFailure::invalid},
        {"a code of 65,536 bytes",
         [](StoredText& t) { t.qrCodes.front().value = QString(65'536, 'q'); }, std::nullopt},
        {"a code of 65,537 bytes",
         [](StoredText& t) { t.qrCodes.front().value = QString(65'537, 'q'); },
         DocumentFailure::invalid},
        {"a code without output width",
         [](StoredText& t) { t.qrCodes.front().outputBounds.width = 0; }, DocumentFailure::invalid},
        {"a code at an infinite source",
         [&](StoredText& t) { t.qrCodes.front().sourceBounds.x = infinity; },
         DocumentFailure::invalid},
        {"revision 0", [](StoredText& t) { t.revision = 0; }, DocumentFailure::invalid},
        {"no date", [](StoredText& t) { t.modifiedAt = {}; }, DocumentFailure::invalid},
        {"schema version 0", [](StoredText& t) { t.schemaVersion = 0; },
         DocumentFailure::unsupportedVersion},
        {"schema version 2 beside another fault",
         [](StoredText& t) {
             t.schemaVersion = 2;
             t.revision = 0;
         },
         DocumentFailure::unsupportedVersion},
        {"an upper-case digest",
         [](StoredText& t) { t.identity.sourceDigest = t.identity.sourceDigest.toUpper(); },
         DocumentFailure::invalid},
        {"a digest of 63 characters", [](StoredText& t) { t.identity.editsDigest.chop(1); },
         DocumentFailure::invalid},
        {"no pixels", [](StoredText& t) { t.identity.pixelSize.height = 0; },
         DocumentFailure::invalid},
        {"32 languages of 128 bytes",
         [](StoredText& t) {
             t.identity.configuration.languages = QStringList(32, QString(128, 'l'));
         },
         std::nullopt},
        {"33 languages",
         [](StoredText& t) { t.identity.configuration.languages = QStringList(33, "en-US"); },
         DocumentFailure::invalid},
        {"a language of 129 bytes",
         [](StoredText& t) { t.identity.configuration.languages = {QString(129, 'l')}; },
         DocumentFailure::invalid},
        {"an empty language", [](StoredText& t) { t.identity.configuration.languages = {""}; },
         std::nullopt},
        {"a region at x 1,000,000",
         [](StoredText& t) {
             t.identity.configuration.region = PixelRect{1'000'000, 0, 1, 1};
         },
         std::nullopt},
        {"a region at x 1,000,000.5",
         [](StoredText& t) {
             t.identity.configuration.region = PixelRect{1'000'000.5, 0, 1, 1};
         },
         DocumentFailure::invalid},
        {"a region at NaN",
         [&](StoredText& t) {
             t.identity.configuration.region = PixelRect{0, nan, 1, 1};
         },
         DocumentFailure::invalid},
        {"a region without height",
         [](StoredText& t) {
             t.identity.configuration.region = PixelRect{0, 0, 1, 0};
         },
         DocumentFailure::invalid},
    };
    const StoredText valid = validText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredText text = valid;
        c.change(text);
        const auto checked = text.validated();
        if (c.expected)
            EXPECT_EQ(checked.error(), *c.expected);
        else
            EXPECT_EQ(checked.value(), text);
    }
}

TEST(StoredTextTests, EditsDigestDependsOnTheContentKindAndTheEditsOnly) {
    ShotDocument plain = ShotDocument::make(QUuid::createUuid(), "Shot", {40, 30});
    plain.schemaVersion = ShotDocument::currentSchemaVersion;
    ShotDocument composed = plain;
    composed.content = DocumentContentKind::composition;
    const auto digestOf = [](const ShotDocument& document) {
        return StoredTextIdentity::make(storedSnapshotOf(document), storedConfiguration)
            ->editsDigest;
    };
    EXPECT_NE(digestOf(plain), digestOf(composed));
    ShotDocument retitled = plain;
    retitled.title = "Another title";
    retitled.revision += 5;
    EXPECT_EQ(digestOf(plain), digestOf(retitled));
    EXPECT_EQ(digestOf(plain).size(), 64);
}

TEST(StoredTextTests, IdentityFollowsSettingsAndContentButNotTheSource) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), "Shot", {40, 30});
    const StoredTextIdentity identity =
        StoredTextIdentity::make(storedSnapshotOf(document), storedConfiguration).value();
    TextRecognitionConfiguration withoutCorrection = storedConfiguration;
    withoutCorrection.usesLanguageCorrection = false;
    EXPECT_NE(StoredTextIdentity::make(storedSnapshotOf(document), withoutCorrection).value(),
              identity);

    EXPECT_TRUE(identity.matchesDocumentContent(document).value());
    QImage other(40, 30, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::red);
    const auto otherSource = StoredTextIdentity::make(RenderSnapshot::fromImage(
                                                          other, document, DocumentAssets::empty()),
                                                      storedConfiguration)
                                 .value();
    EXPECT_NE(otherSource.sourceDigest, identity.sourceDigest);
    EXPECT_TRUE(otherSource.matchesDocumentContent(document).value());
    document.edits.crop = PixelRect{0, 0, 10, 10};
    EXPECT_FALSE(identity.matchesDocumentContent(document).value());
}

TEST(StoredTextTests, JsonUsesTheFieldNamesAndRoundTrips) {
    StoredText text = validText();
    text.identity.configuration.region = PixelRect{1, 2, 3, 4};
    const Json json = text.toJson();
    EXPECT_EQ(StoredText::fromJson(json), text);
    const Json& configurationJson = json["identity"]["configuration"];
    for (const char* key : {"languages", "automaticallyDetectsLanguage", "usesLanguageCorrection",
                            "region", "recognizesQRCodes"})
        EXPECT_TRUE(configurationJson.contains(key)) << key;
    const std::string id = json["identity"]["documentID"].get<std::string>();
    EXPECT_EQ(QString::fromStdString(id), QString::fromStdString(id).toUpper());

    Json lowerCase = json;
    lowerCase["identity"]["documentID"] = QString::fromStdString(id).toLower().toStdString();
    EXPECT_EQ(StoredText::fromJson(lowerCase).identity.documentID, text.identity.documentID);
    for (const char* key : {"original", "edited", "qrCodes", "revision", "modifiedAt"}) {
        Json missing = json;
        missing.erase(key);
        EXPECT_FALSE(decodeJson([&] { return StoredText::fromJson(missing); })) << key;
    }
}

} // namespace
} // namespace vistrel
