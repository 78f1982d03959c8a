#include "VistrelKit/Document/AnnotationClipboardPayload.h"
#include "VistrelKit/Foundation/Json.h"

#include "VistrelKit/Document/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace vistrel {
namespace {

using testing::annotationOf;
using testing::assetOf;
using testing::encodedPng;
using testing::imageAnnotationOf;
using testing::setOf;
using Payload = AnnotationClipboardPayload;

const Payload::DecodeFailure refused = DocumentFailure::invalid;

OrderedJson wireOf(const Payload& payload) {
    return OrderedJson::parse(payload.encoded().value().toStdString());
}

Result<Payload, Payload::DecodeFailure> decodedWire(const OrderedJson& wire) {
    return Payload::decoded(QByteArray::fromStdString(wire.dump()));
}

bool isJsonError(const Result<Payload, Payload::DecodeFailure>& result) {
    return !result && std::holds_alternative<JsonError>(result.error());
}

// An image annotation and the set holding its picture.
struct PictureFixture {
    DocumentAsset asset = assetOf(encodedPng(3, 2));
    Annotation annotation = imageAnnotationOf(asset.reference());
    DocumentAssets assets = setOf({asset});

    Payload payload() const { return Payload::make(annotation, assets).value(); }
};

TEST(AnnotationClipboardPayloadTests, PlainAnnotationRoundTripsWithoutItsGroup) {
    Annotation arrow = annotationOf(AnnotationKind::arrow);
    arrow.groupID = QUuid::createUuid();
    const Payload payload = Payload::make(arrow, DocumentAssets::empty()).value();
    EXPECT_FALSE(payload.annotation().groupID);
    EXPECT_EQ(payload.annotation().id, arrow.id);
    EXPECT_EQ(payload.version(), 1);
    EXPECT_TRUE(payload.assets().isEmpty());

    const OrderedJson wire = wireOf(payload);
    EXPECT_EQ(wire["version"], 1);
    EXPECT_FALSE(wire.contains("assets"));
    const auto decoded = decodedWire(wire);
    ASSERT_TRUE(decoded.hasValue());
    EXPECT_EQ(decoded->annotation(), payload.annotation());
}

TEST(AnnotationClipboardPayloadTests, MakingRefusesInvalidAnnotationsAndMissingPictures) {
    Annotation thin = annotationOf(AnnotationKind::rectangle);
    thin.lineWidth = 0.4;
    EXPECT_EQ(Payload::make(thin, DocumentAssets::empty()).error(), DocumentFailure::invalid);

    const PictureFixture fixture;
    EXPECT_EQ(Payload::make(fixture.annotation, DocumentAssets::empty()).error(),
              DocumentFailure::invalid);
    const DocumentAssets others = setOf({assetOf(encodedPng(5, 5))});
    EXPECT_EQ(Payload::make(fixture.annotation, others).error(), DocumentFailure::invalid);
    const Payload payload = fixture.payload();
    EXPECT_EQ(payload.assets(), fixture.assets);
    EXPECT_EQ(payload.version(), 6);
}

TEST(AnnotationClipboardPayloadTests, SizeLimitIsAppliedBeforeParsing) {
    // The largest input is parsed (and is not JSON); one byte more is refused unread.
    EXPECT_TRUE(isJsonError(Payload::decoded(QByteArray(Payload::maximumBytes, ' '))));
    EXPECT_EQ(Payload::decoded(QByteArray(Payload::maximumBytes + 1, ' ')).error(), refused);
}

TEST(AnnotationClipboardPayloadTests, WireVersionMustBeReadableAndHighEnough) {
    const OrderedJson arrowWire =
        wireOf(Payload::make(annotationOf(AnnotationKind::arrow), {}).value());
    const OrderedJson lineWire =
        wireOf(Payload::make(annotationOf(AnnotationKind::line), {}).value());
    const struct {
        const char* name;
        const OrderedJson& wire;
        std::int64_t version;
        bool accepted;
    } cases[] = {
        {"current", arrowWire, 10, true}, {"seven", arrowWire, 7, false},
        {"eight", arrowWire, 8, false},   {"zero", arrowWire, 0, false},
        {"eleven", arrowWire, 11, false}, {"negative", arrowWire, -1, false},
        {"line at 4", lineWire, 4, true}, {"line below its minimum", lineWire, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson wire = c.wire;
        wire["version"] = c.version;
        const auto decoded = decodedWire(wire);
        EXPECT_EQ(decoded.hasValue(), c.accepted);
        if (!decoded) {
            EXPECT_EQ(decoded.error(), refused);
        }
    }
    OrderedJson current = arrowWire;
    current["version"] = 10;
    EXPECT_EQ(decodedWire(current)->version(), 1);
}

TEST(AnnotationClipboardPayloadTests, MalformedWireFailsWithTheReadersError) {
    const OrderedJson wire = wireOf(Payload::make(annotationOf(AnnotationKind::arrow), {}).value());
    const struct {
        const char* name;
        void (*change)(OrderedJson&);
    } cases[] = {
        {"missing version", [](OrderedJson& j) { j.erase("version"); }},
        {"missing annotation", [](OrderedJson& j) { j.erase("annotation"); }},
        {"version as text", [](OrderedJson& j) { j["version"] = "10"; }},
        {"annotation kind unknown", [](OrderedJson& j) { j["annotation"]["kind"] = "Arrow"; }},
        {"assets not an array", [](OrderedJson& j) { j["assets"] = OrderedJson::object(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson changed = wire;
        c.change(changed);
        EXPECT_TRUE(isJsonError(decodedWire(changed)));
    }
    EXPECT_TRUE(isJsonError(Payload::decoded("{\"version\": 1,")));
}

TEST(AnnotationClipboardPayloadTests, ReadingRefusesGroupsAndNullAssetsMeanNone) {
    OrderedJson wire = wireOf(Payload::make(annotationOf(AnnotationKind::arrow), {}).value());
    wire["assets"] = nullptr;
    EXPECT_TRUE(decodedWire(wire).hasValue());
    wire["annotation"]["groupID"] = encodeUuid(QUuid::createUuid());
    EXPECT_EQ(decodedWire(wire).error(), refused);
}

TEST(AnnotationClipboardPayloadTests, PictureTravelsWithItsVerifiedBytes) {
    const PictureFixture fixture;
    const OrderedJson wire = wireOf(fixture.payload());
    ASSERT_EQ(wire["assets"].size(), 1u);
    EXPECT_EQ(wire["assets"][0]["pngData"], encodeBase64(fixture.asset.pngData()));
    const auto decoded = decodedWire(wire);
    ASSERT_TRUE(decoded.hasValue());
    EXPECT_EQ(decoded->annotation(), fixture.annotation);
    EXPECT_EQ(decoded->assets(), fixture.assets);
    EXPECT_EQ(decoded->version(), 6);
}

TEST(AnnotationClipboardPayloadTests, ReadingRefusesAPictureThatIsNotExactlyTheReferencedOne) {
    const PictureFixture fixture;
    const OrderedJson wire = wireOf(fixture.payload());
    const OrderedJson otherReference =
        assetOf(fixture.asset.pngData(), QUuid::createUuid()).reference().toJson();
    const struct {
        const char* name;
        std::function<void(OrderedJson&)> change;
    } cases[] = {
        {"version 5", [](OrderedJson& j) { j["version"] = 5; }},
        {"two assets", [](OrderedJson& j) { j["assets"].push_back(j["assets"][0]); }},
        {"bytes of another picture",
         [](OrderedJson& j) {
             j["assets"][0]["pngData"] = encodeBase64(encodedPng(3, 2, Qt::blue));
         }},
        {"reference differing only in id",
         [&](OrderedJson& j) { j["assets"][0]["reference"] = otherReference; }},
        {"no asset for the reference", [](OrderedJson& j) { j.erase("assets"); }},
        // Values that read but fail their own check: the payload is damaged, not malformed.
        {"asset reference failing its check",
         [](OrderedJson& j) { j["assets"][0]["reference"]["byteCount"] = 10; }},
        {"annotation's reference failing its check",
         [](OrderedJson& j) { j["annotation"]["imageReference"]["digest"] = "not a digest"; }},
        {"asset without a reference",
         [](OrderedJson& j) {
             j["annotation"].erase("imageReference");
             j["annotation"]["kind"] = "arrow";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson changed = wire;
        c.change(changed);
        const auto decoded = decodedWire(changed);
        ASSERT_FALSE(decoded.hasValue());
        EXPECT_EQ(decoded.error(), refused);
    }
}

TEST(AnnotationClipboardPayloadTests, EncodingWritesTheAnnotationsOwnReference) {
    // The set holds the same picture under another id.
    const DocumentAsset stored = assetOf(encodedPng(3, 2), QUuid::createUuid());
    const Annotation annotation =
        imageAnnotationOf(assetOf(stored.pngData(), QUuid::createUuid()).reference());
    const Payload payload = Payload::make(annotation, setOf({stored})).value();
    const OrderedJson wire = wireOf(payload);
    EXPECT_EQ(wire["assets"][0]["reference"], annotation.imageReference->toJson());
    EXPECT_TRUE(decodedWire(wire).hasValue());
}

TEST(AnnotationClipboardPayloadTests, PictureTooLargeForTheTextIsRefused) {
    // 17,999,998 bytes need 24,000,000 Base64 characters: refused before encoding. One byte
    // less fits the Base64 limit but not the whole text.
    for (const qsizetype length : {qsizetype(17'999'998), qsizetype(17'999'997)}) {
        SCOPED_TRACE(length);
        const DocumentAsset asset = assetOf(testing::declaredPngOfLength(length));
        const Payload payload =
            Payload::make(imageAnnotationOf(asset.reference()), setOf({asset})).value();
        EXPECT_EQ(payload.encoded().error(), DocumentFailure::invalid);
    }
}

TEST(AnnotationClipboardPayloadTests, CancelledTaskStopsEncodingAndDecoding) {
    const Payload payload = Payload::make(annotationOf(AnnotationKind::arrow), {}).value();
    const QByteArray bytes = payload.encoded().value();
    const testing::TaskScope cancelled;
    EXPECT_THROW((void)payload.encoded(), CancellationError);
    EXPECT_THROW((void)Payload::decoded(bytes), CancellationError);
}

} // namespace
} // namespace vistrel
