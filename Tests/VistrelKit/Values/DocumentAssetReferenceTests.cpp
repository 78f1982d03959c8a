#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/DocumentAssetReference.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QString digest = QString(64, QLatin1Char('a'));
const QUuid someId = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));

TEST(DocumentAssetReferenceTests, CheckRefusesEachLimitJustPastIt) {
    const struct {
        const char* name;
        QString digest;
        std::int64_t byteCount;
        PixelSize size;
        bool accepted;
    } cases[] = {
        {"smallest", digest, 33, {1, 1}, true},
        {"largest bytes", digest, 64'000'000, {1, 1}, true},
        {"widest", digest, 100, {32'768, 976}, true},
        {"too few bytes", digest, 32, {1, 1}, false},
        {"too many bytes", digest, 64'000'001, {1, 1}, false},
        {"too many pixels", digest, 100, {32'768, 977}, false},
        {"too wide", digest, 100, {32'769, 1}, false},
        {"no pixels", digest, 100, {0, 10}, false},
        {"upper-case digest", QString(64, QLatin1Char('A')), 100, {1, 1}, false},
        {"short digest", QString(63, QLatin1Char('a')), 100, {1, 1}, false},
        {"long digest", QString(65, QLatin1Char('a')), 100, {1, 1}, false},
        {"not hexadecimal", QString(63, QLatin1Char('a')) + QLatin1Char('g'), 100, {1, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = DocumentAssetReference::make(someId, c.digest, c.byteCount, c.size);
        EXPECT_EQ(made.hasValue(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(made.error(), DocumentFailure::invalid);
        }
    }
}

TEST(DocumentAssetReferenceTests, JsonRoundTripsInFieldOrder) {
    const auto reference = DocumentAssetReference::make(someId, digest, 1'234, {20, 10}).value();
    const OrderedJson json = reference.toJson();
    EXPECT_EQ(json.dump(), R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","digest":")" +
                               digest.toStdString() +
                               R"(","byteCount":1234,"pixelSize":{"width":20,"height":10}})");
    EXPECT_EQ(DocumentAssetReference::fromJson(json), reference);
}

TEST(DocumentAssetReferenceTests, DecodingAppliesTheCheck) {
    OrderedJson json = DocumentAssetReference::make(someId, digest, 1'234, {20, 10})->toJson();
    json["digest"] = std::string(64, 'A');
    EXPECT_THROW(DocumentAssetReference::fromJson(json), JsonDecodeError);
    json["digest"] = digest.toStdString();
    json["byteCount"] = 32;
    EXPECT_THROW(DocumentAssetReference::fromJson(json), JsonDecodeError);
    json.erase("byteCount");
    EXPECT_THROW(DocumentAssetReference::fromJson(json), JsonDecodeError);
}

TEST(DocumentAssetReferenceTests, EqualityIncludesTheIdButPictureIdentityDoesNot) {
    const auto first = DocumentAssetReference::make(someId, digest, 100, {2, 2}).value();
    const auto second =
        DocumentAssetReference::make(QUuid::createUuid(), digest, 100, {2, 2}).value();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.describesSamePicture(second));
    EXPECT_EQ(first.relativePath(), QStringLiteral("assets/") + digest + QStringLiteral(".png"));
}

TEST(DocumentAssetReferenceTests, DigestOfBytesIsLowerCaseSha256) {
    EXPECT_EQ(DocumentAssetReference::digestOf("abc"),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

} // namespace
} // namespace vistrel
