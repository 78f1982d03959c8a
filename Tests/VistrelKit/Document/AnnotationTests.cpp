#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Foundation/Json.h"

#include "VistrelKit/Document/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace vistrel {
namespace {

Annotation rectangleAt(double x, double y) {
    Annotation annotation(AnnotationKind::rectangle);
    annotation.id = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    annotation.points = {{x, y}, {x + 40, y + 30}};
    annotation.lineWidth = 4;
    annotation.text = QStringLiteral("note");
    annotation.fontSize = 28;
    return annotation;
}

std::set<std::string> keysOf(const OrderedJson& json) {
    std::set<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.insert(key);
    return keys;
}

Annotation roundTripped(const Annotation& annotation) {
    return Annotation::fromJson(OrderedJson::parse(annotation.toJson().dump()));
}

TEST(AnnotationTests, BuiltOpacityFollowsTheKind) {
    for (const AnnotationKind kind : allCases<AnnotationKind>()) {
        SCOPED_TRACE(std::string(rawValue(kind)));
        EXPECT_EQ(Annotation(kind).opacity, kind == AnnotationKind::highlight ? 0.32 : 1.0);
    }
}

TEST(AnnotationTests, DefaultAnnotationWritesOnlyTheSevenRequiredKeys) {
    const Annotation annotation = rectangleAt(10, 20);
    const OrderedJson json = annotation.toJson();
    const std::set<std::string> required = {"id",        "kind", "points",  "color",
                                            "lineWidth", "text", "fontSize"};
    EXPECT_EQ(keysOf(json), required);
    EXPECT_EQ(json["id"], "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(json["kind"], "rectangle");
    EXPECT_EQ(roundTripped(annotation), annotation);
}

TEST(AnnotationTests, WritesALaterKeyOnlyWhenItsValueDiffersFromTheDefault) {
    const struct {
        const char* name;
        void (*change)(Annotation&);
        const char* key;
    } cases[] = {
        {"weight", [](Annotation& a) { a.fontWeight = AnnotationFontWeight::bold; }, "fontWeight"},
        {"fill", [](Annotation& a) { a.fillStyle = ShapeFillStyle::solid; }, "fillStyle"},
        {"opacity", [](Annotation& a) { a.opacity = 0.32; }, "opacity"},
        {"redaction", [](Annotation& a) { a.redactionStyle = RedactionStyle::mosaic; },
         "redactionStyle"},
        {"mosaic", [](Annotation& a) { a.mosaicBlockSize = 12.5; }, "mosaicBlockSize"},
        {"appearance", [](Annotation& a) { a.appearance.dash = StrokeDash::dotted; }, "appearance"},
        {"magnifier",
         [](Annotation& a) {
             a.magnifierSource = PixelPoint{3, 4};
         },
         "magnifierSource"},
        {"group", [](Annotation& a) { a.groupID = QUuid::createUuid(); }, "groupID"},
        {"lock", [](Annotation& a) { a.isLocked = true; }, "isLocked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Annotation annotation = rectangleAt(0, 0);
        c.change(annotation);
        const OrderedJson json = annotation.toJson();
        EXPECT_EQ(keysOf(json).size(), 8u);
        EXPECT_TRUE(json.contains(c.key));
        EXPECT_EQ(roundTripped(annotation), annotation);
    }
}

TEST(AnnotationTests, OpacityIsOmittedOnlyAtTheKindsOwnDefault) {
    Annotation highlight(AnnotationKind::highlight);
    EXPECT_FALSE(highlight.toJson().contains("opacity"));
    highlight.opacity = 0.5;
    EXPECT_EQ(highlight.toJson()["opacity"], 0.5);

    OrderedJson json = rectangleAt(0, 0).toJson();
    json["kind"] = "highlight";
    EXPECT_EQ(Annotation::fromJson(json).opacity, 0.32);
}

TEST(AnnotationTests, ExtremeNumbersSurviveTheTextForm) {
    Annotation annotation = rectangleAt(5e-324, -1.7976931348623157e308);
    annotation.lineWidth = 0.1 + 0.2;
    annotation.opacity = -0.0;
    const Annotation decoded = Annotation::fromJson(
        OrderedJson::parse(JsonText::serialize(annotation.toJson()).value().toStdString()));
    EXPECT_EQ(decoded, annotation);
    EXPECT_EQ(decoded.points[0].x, 5e-324);
}

TEST(AnnotationTests, DecodingRefusesMissingNullAndMistypedValues) {
    const struct {
        const char* name;
        void (*change)(OrderedJson&);
    } cases[] = {
        {"missing text", [](OrderedJson& j) { j.erase("text"); }},
        {"missing points", [](OrderedJson& j) { j.erase("points"); }},
        {"null fontSize", [](OrderedJson& j) { j["fontSize"] = nullptr; }},
        {"null fontWeight", [](OrderedJson& j) { j["fontWeight"] = nullptr; }},
        {"null opacity", [](OrderedJson& j) { j["opacity"] = nullptr; }},
        {"null appearance", [](OrderedJson& j) { j["appearance"] = nullptr; }},
        {"kind in another case", [](OrderedJson& j) { j["kind"] = "Arrow"; }},
        {"unknown fill", [](OrderedJson& j) { j["fillStyle"] = "hatched"; }},
        {"point without y", [](OrderedJson& j) { j["points"][0].erase("y"); }},
        {"points not an array", [](OrderedJson& j) { j["points"] = OrderedJson::object(); }},
        {"locked as text", [](OrderedJson& j) { j["isLocked"] = "true"; }},
        {"braced id", [](OrderedJson& j) { j["id"] = "{0F8FAD5B-D9CB-469F-A165-70867728950E}"; }},
        {"appearance missing dash",
         [](OrderedJson& j) {
             j["appearance"] = AnnotationAppearance().toJson();
             j["appearance"].erase("dash");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson json = rectangleAt(0, 0).toJson();
        c.change(json);
        EXPECT_THROW(Annotation::fromJson(json), JsonDecodeError);
    }
}

TEST(AnnotationTests, NullOptionalsReadAsNoneAndUnknownKeysAreIgnored) {
    OrderedJson json = rectangleAt(0, 0).toJson();
    json["id"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    json["groupID"] = nullptr;
    json["isLocked"] = nullptr;
    json["image"] = nullptr;
    json["imageReference"] = nullptr;
    json["magnifierSource"] = nullptr;
    json["futureFeature"] = 1;
    EXPECT_EQ(Annotation::fromJson(json), rectangleAt(0, 0));

    json["isLocked"] = false;
    const Annotation unlocked = Annotation::fromJson(json);
    EXPECT_FALSE(unlocked.isLocked);
    EXPECT_FALSE(unlocked.toJson().contains("isLocked"));
}

TEST(AnnotationTests, EqualityComparesTextsAsCanonicallyEquivalent) {
    Annotation composed = rectangleAt(0, 0);
    composed.text = QString::fromUtf8("caf\u00e9");
    Annotation decomposed = composed;
    decomposed.text = QString::fromUtf8("cafe\u0301");
    EXPECT_EQ(composed, decomposed);

    decomposed.points[1].x += 1;
    EXPECT_NE(composed, decomposed);

    Annotation nan = composed;
    nan.lineWidth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(nan, nan);
}

TEST(AnnotationTests, EmbeddedPicturesCompareByTheirBytesAndComeBeforeReferences) {
    const QUuid pictureID = QUuid::createUuid();
    Annotation red(AnnotationKind::image);
    red.image = AnnotationImage::make(testing::encodedPng(2, 2, Qt::red), pictureID).value();
    Annotation blue = red;
    blue.image = AnnotationImage::make(testing::encodedPng(2, 2, Qt::blue), pictureID).value();
    blue.id = red.id;
    EXPECT_NE(red, blue);

    const auto reference =
        DocumentAssetReference::make(QUuid::createUuid(), QString(64, u'a'), 100, {2, 2}).value();
    red.imageReference = reference;
    EXPECT_EQ(red.imageResourceID(), pictureID);
    EXPECT_EQ(red.imageContentIdentity(), red.image->contentIdentity());
    red.image.reset();
    EXPECT_EQ(red.imageResourceID(), reference.id());
    EXPECT_EQ(red.imageContentIdentity(), reference.digest());
    EXPECT_EQ(roundTripped(red), red);
}

TEST(AnnotationTests, MarkupStylesAreUsedByNewKindsAndNewStyles) {
    const auto reference =
        DocumentAssetReference::make(QUuid::createUuid(), QString(64, u'b'), 100, {2, 2}).value();
    const struct {
        const char* name;
        AnnotationKind kind;
        void (*change)(Annotation&);
        bool expected;
    } cases[] = {
        {"plain arrow", AnnotationKind::arrow, [](Annotation&) {}, false},
        {"plain line", AnnotationKind::line, [](Annotation&) {}, true},
        {"plain spotlight", AnnotationKind::spotlight, [](Annotation&) {}, true},
        {"styled arrow", AnnotationKind::arrow,
         [](Annotation& a) { a.appearance.arrowHead = ArrowHead::sharp; }, true},
        {"solid outline", AnnotationKind::rectangle,
         [](Annotation& a) { a.fillStyle = ShapeFillStyle::solidOutline; }, true},
        {"solid fill", AnnotationKind::rectangle,
         [](Annotation& a) { a.fillStyle = ShapeFillStyle::solid; }, false},
        {"blur", AnnotationKind::redact,
         [](Annotation& a) { a.redactionStyle = RedactionStyle::blur; }, true},
        {"bold text", AnnotationKind::text,
         [](Annotation& a) { a.fontWeight = AnnotationFontWeight::bold; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Annotation annotation(c.kind);
        c.change(annotation);
        EXPECT_EQ(annotation.usesMarkupStyles(), c.expected);
    }
    Annotation referenced(AnnotationKind::arrow);
    referenced.imageReference = reference;
    EXPECT_FALSE(referenced.usesMarkupStyles());
}

TEST(AnnotationTests, FontSizeOptionsAddOnlyAUsableNewSize) {
    using Sizes = std::vector<double>;
    const Sizes presets = {18, 28, 32, 40, 48, 64};
    const struct {
        double size;
        Sizes expected;
    } cases[] = {
        {30, {18, 28, 30, 32, 40, 48, 64}},
        {4, {4, 18, 28, 32, 40, 48, 64}},
        {2048, {18, 28, 32, 40, 48, 64, 2048}},
        {28, presets},
        {3, presets},
        {2049, presets},
        {std::numeric_limits<double>::quiet_NaN(), presets},
        {std::numeric_limits<double>::infinity(), presets},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(AnnotationFontSize::options(c.size), c.expected);
    }
}

TEST(AnnotationTests, EnumerationsAreStoredByTheirNames) {
    EXPECT_EQ(rawValue(AnnotationKind::curvedArrow), "curvedArrow");
    EXPECT_EQ(fromRawValue<AnnotationKind>("callout"), AnnotationKind::callout);
    EXPECT_EQ(fromRawValue<AnnotationKind>("Callout"), std::nullopt);
    EXPECT_EQ(allCases<AnnotationKind>().size(), 14u);
    EXPECT_EQ(rawValue(ShapeFillStyle::solidOutline), "solidOutline");
    EXPECT_EQ(rawValue(RedactionStyle::blur), "blur");
    EXPECT_EQ(fromRawValue<AnnotationFontWeight>("semibold"), AnnotationFontWeight::semibold);
}

} // namespace
} // namespace vistrel
