#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Foundation/Json.h"

#include "DocumentFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

using namespace vistrel::testing;

ShotDocument documentOf(PixelSize size, std::int64_t version = 1) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), QStringLiteral("Shot"), size);
    document.schemaVersion = version;
    return document;
}

ValidationFailure errorOf(const ShotDocument& document) {
    const auto checked = document.validated();
    EXPECT_FALSE(checked);
    return checked ? ValidationFailure(ImageFailure::encoding) : checked.error();
}

TEST(ShotDocumentTests, NewDocumentIsValidAtVersionOne) {
    const ShotDocument document = documentOf({1, 1});
    EXPECT_EQ(document.revision, 0u);
    EXPECT_EQ(document.createdAt, document.modifiedAt);
    EXPECT_EQ(document.validated().value(), document);
    EXPECT_EQ(document.requiredSchemaVersion(), 1);
}

TEST(ShotDocumentTests, VersionOutsideTheKnownOnesIsUnsupportedBeforeAnythingElse) {
    for (const std::int64_t version : {0, 11, -1}) {
        SCOPED_TRACE(version);
        ShotDocument broken = documentOf({0, 0}, version);
        broken.content = DocumentContentKind::composition;
        EXPECT_EQ(errorOf(broken), ValidationFailure(DocumentFailure::unsupportedVersion));
    }
    EXPECT_TRUE(documentOf({10, 10}, 10).validated());
}

TEST(ShotDocumentTests, VersionMustHoldTheFeaturesInUse) {
    ShotDocument curved = documentOf({100, 100}, 9);
    curved.edits.annotations.push_back(
        annotationOf(AnnotationKind::curvedArrow, {{0, 0}, {10, 0}, {20, 10}, {30, 30}}));
    EXPECT_EQ(errorOf(curved), ValidationFailure(DocumentFailure::invalid));
    curved.schemaVersion = 10;
    EXPECT_TRUE(curved.validated());

    ShotDocument composition = documentOf({100, 100}, 6);
    composition.content = DocumentContentKind::composition;
    EXPECT_EQ(errorOf(composition), ValidationFailure(DocumentFailure::invalid));
    composition.schemaVersion = 7;
    EXPECT_TRUE(composition.validated());
    EXPECT_EQ(composition.requiredSchemaVersion(), 7);
}

TEST(ShotDocumentTests, LooseCropsNeedVersionFour) {
    const struct {
        const char* name;
        PixelRect crop;
        std::int64_t required;
    } cases[] = {
        {"inside", {10, 10, 20, 20}, 1},
        {"beyond the image", {0, 0, 100, 100}, 4},
        {"outside the image", {200, 200, 10, 10}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShotDocument document = documentOf({50, 50}, 3);
        document.edits.crop = c.crop;
        EXPECT_EQ(document.requiredSchemaVersion(), c.required);
        EXPECT_EQ(document.validated().hasValue(), c.required <= 3);
        document.schemaVersion = 4;
        EXPECT_TRUE(document.validated());

        document.schemaVersion = 1;
        document.recordChange();
        EXPECT_EQ(document.schemaVersion, c.required);
    }
}

TEST(ShotDocumentTests, PixelSizeLimits) {
    const struct {
        PixelSize size;
        bool accepted;
    } cases[] = {
        {{32'768, 1'953}, true}, {{32'768, 1'954}, false}, {{0, 10}, false}, {{32'769, 1}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        EXPECT_EQ(documentOf(c.size).validated().hasValue(), c.accepted);
    }
}

TEST(ShotDocumentTests, RecordChangeNeverLowersTheVersion) {
    ShotDocument document = documentOf({100, 100}, 9);
    document.revision = std::numeric_limits<std::uint64_t>::max();
    document.modifiedAt = document.modifiedAt.addSecs(-60);
    const QDateTime before = document.modifiedAt;
    document.recordChange();
    EXPECT_EQ(document.schemaVersion, 9);
    EXPECT_EQ(document.revision, 0u);
    EXPECT_GT(document.modifiedAt, before);
}

TEST(ShotDocumentTests, OutputRectAndRenderedBounds) {
    ShotDocument document = documentOf({640, 480});
    EXPECT_EQ(document.outputRect(), PixelRect(0, 0, 640, 480));
    EXPECT_EQ(document.renderedBounds(), PixelRect(0, 0, 640, 480));
    document.edits.output = OutputStyle{};
    document.edits.output->transform.rotation = OutputTransform::Rotation::clockwise90;
    document.edits.output->frame = OutputFrame{};
    document.edits.output->frame->padding = 10;
    EXPECT_EQ(document.renderedBounds(), PixelRect(0, 0, 500, 660));
    document.edits.crop = PixelRect{0, 0, 32'760, 10};
    EXPECT_EQ(document.renderedBounds(), document.outputRect()) << "a frame past 32,768 pixels";
}

TEST(ShotDocumentTests, JsonRoundTripsExactly) {
    ShotDocument document = documentOf({640, 480}, 7);
    document.title = QStringLiteral("Überschrift 제목");
    document.revision = std::numeric_limits<std::uint64_t>::max() - 1;
    document.kept = true;
    document.trashedAt = document.createdAt.addSecs(3'600);
    document.content = DocumentContentKind::composition;
    document.edits.annotations.push_back(annotationOf(AnnotationKind::arrow));
    const OrderedJson json = document.toJson();
    EXPECT_EQ(json["revision"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max() - 1);
    EXPECT_EQ(json["content"], "composition");
    const auto text = JsonText::serialize(Json(json));
    ASSERT_TRUE(text);
    EXPECT_EQ(ShotDocument::fromJson(OrderedJson(JsonText::parse(*text).value())), document);
}

TEST(ShotDocumentTests, JsonDecodingIsStrictAboutRequiredKeys) {
    const OrderedJson complete = documentOf({2, 2}).toJson();
    EXPECT_FALSE(complete.contains("trashedAt"));
    EXPECT_FALSE(complete.contains("content"));
    EXPECT_NO_THROW(ShotDocument::fromJson(complete));

    const auto changed = [&](auto change) {
        OrderedJson json = complete;
        change(json);
        return json;
    };
    const struct {
        const char* name;
        OrderedJson json;
    } refused[] = {
        {"no kept", changed([](OrderedJson& j) { j.erase("kept"); })},
        {"null title", changed([](OrderedJson& j) { j["title"] = nullptr; })},
        {"negative revision", changed([](OrderedJson& j) { j["revision"] = -1; })},
        {"other content", changed([](OrderedJson& j) { j["content"] = "collage"; })},
        {"braced id",
         changed([](OrderedJson& j) { j["id"] = "{0F8FAD5B-D9CB-469F-A165-70867728950E}"; })},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ShotDocument::fromJson(c.json), JsonDecodeError);
    }
    const ShotDocument lowerCaseId = ShotDocument::fromJson(
        changed([](OrderedJson& j) { j["id"] = "0f8fad5b-d9cb-469f-a165-70867728950e"; }));
    EXPECT_EQ(lowerCaseId.id,
              QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")));
    EXPECT_FALSE(ShotDocument::fromJson(changed([](OrderedJson& j) {
                     j["trashedAt"] = nullptr;
                 })).trashedAt);
}

} // namespace
} // namespace vistrel
