#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Foundation/Json.h"

#include "DocumentFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel {
namespace {

using namespace vistrel::testing;

const PixelSize image{640, 480};
const ValidationFailure refused = DocumentFailure::invalid;

DocumentAssetReference referenceOf(std::int64_t byteCount, const QString& digest,
                                   const QUuid& id = QUuid::createUuid()) {
    return DocumentAssetReference::make(id, digest, byteCount, {10, 10}).value();
}

QString digestOf(char c) {
    return QString(64, QLatin1Char(c));
}

EditState editsOf(std::vector<Annotation> annotations) {
    EditState edits;
    edits.annotations = std::move(annotations);
    return edits;
}

ValidationFailure errorOf(const EditState& edits, PixelSize size = image) {
    const auto checked = edits.validated(size);
    EXPECT_FALSE(checked);
    return checked ? ValidationFailure(DocumentFailure::unsupportedVersion) : checked.error();
}

TEST(EditStateTests, EmptyEditsAreValidAtVersionOneWithoutReferences) {
    const EditState edits;
    EXPECT_EQ(edits.validated({1, 1}).value(), edits);
    EXPECT_EQ(edits.minimumSchemaVersion(), 1);
    EXPECT_TRUE(edits.assetReferences().empty());
    EXPECT_EQ(errorOf(edits, {0, 0}), ValidationFailure(ImageFailure::invalidSize));
}

TEST(EditStateTests, CropMustBeWholePixelsWithinTheLimits) {
    const struct {
        PixelRect crop;
        bool accepted;
    } cases[] = {
        {{0, 0, 32'768, 1'953}, true},   {{0, 0, 32'768, 1'954}, false},
        {{0, 0, 0.5, 10}, false},        {{10.25, 0, 10, 10}, false},
        {{-1'000'000, 0, 10, 10}, true}, {{-1'000'001, 0, 10, 10}, false},
        {{0, 0, 0, 10}, false},          {{0, 0, 32'769, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.crop.x) + " " + std::to_string(c.crop.width) + "x" +
                     std::to_string(c.crop.height));
        EditState edits;
        edits.crop = c.crop;
        const auto checked = edits.validated(image);
        EXPECT_EQ(checked.hasValue(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(checked.error(), refused);
        }
    }
}

TEST(EditStateTests, FramePaddingCanMakeTheOutputTooLarge) {
    EditState edits;
    edits.crop = PixelRect{0, 0, 32'672, 100};
    edits.output = OutputStyle{};
    edits.output->frame = OutputFrame{};
    ASSERT_EQ(edits.output->frame->padding, 48);
    EXPECT_TRUE(edits.validated(image));
    edits.output->frame->padding = 49;
    EXPECT_EQ(errorOf(edits), ValidationFailure(ImageFailure::invalidSize));
}

TEST(EditStateTests, AnnotationCountLimit) {
    std::vector<Annotation> annotations(10'000, annotationOf(AnnotationKind::rectangle));
    for (Annotation& annotation : annotations)
        annotation.id = QUuid::createUuid();
    EXPECT_TRUE(editsOf(annotations).validated(image));
    annotations.push_back(annotationOf(AnnotationKind::rectangle));
    EXPECT_EQ(errorOf(editsOf(annotations)), refused);
}

TEST(EditStateTests, IdentitiesAndGroups) {
    const Annotation first = annotationOf(AnnotationKind::arrow);
    Annotation duplicate = annotationOf(AnnotationKind::line);
    duplicate.id = first.id;
    EXPECT_EQ(errorOf(editsOf({first, duplicate})), refused);

    const QUuid group = QUuid::createUuid();
    Annotation a = annotationOf(AnnotationKind::arrow);
    Annotation b = annotationOf(AnnotationKind::rectangle);
    a.groupID = group;
    b.groupID = group;
    EXPECT_TRUE(editsOf({a, b}).validated(image));
    EXPECT_EQ(errorOf(editsOf({a})), refused) << "a group of one";
    b.isLocked = true;
    EXPECT_EQ(errorOf(editsOf({a, b})), refused) << "members differ in their lock";
    b.isLocked = false;
    Annotation named = annotationOf(AnnotationKind::text);
    named.id = group;
    EXPECT_EQ(errorOf(editsOf({a, b, named})), refused) << "group id of an annotation";
}

TEST(EditStateTests, ImageAnnotationsCarryExactlyOnePicture) {
    const auto reference = referenceOf(100, digestOf('a'));
    const auto inlinePicture = AnnotationImage::make(encodedPng(3, 3), QUuid::createUuid()).value();

    Annotation both = imageAnnotationOf(reference);
    both.image = inlinePicture;
    Annotation inlineOnly = annotationOf(AnnotationKind::image);
    inlineOnly.image = inlinePicture;
    Annotation arrowWithPicture = annotationOf(AnnotationKind::arrow);
    arrowWithPicture.imageReference = reference;

    EXPECT_TRUE(editsOf({imageAnnotationOf(reference)}).validated(image));
    EXPECT_TRUE(editsOf({inlineOnly}).validated(image));
    EXPECT_EQ(errorOf(editsOf({both})), refused);
    EXPECT_EQ(errorOf(editsOf({annotationOf(AnnotationKind::image)})), refused);
    EXPECT_EQ(errorOf(editsOf({arrowWithPicture})), refused);
}

TEST(EditStateTests, ReferencesAgreeAndDistinctPicturesCountOnce) {
    const auto big = referenceOf(64'000'000, digestOf('a'));
    const auto sameDigestOtherId = referenceOf(64'000'000, digestOf('a'));
    const auto second = referenceOf(64'000'000, digestOf('b'));
    EXPECT_TRUE(editsOf({imageAnnotationOf(big), imageAnnotationOf(sameDigestOtherId),
                         imageAnnotationOf(second)})
                    .validated(image));

    const auto third = referenceOf(33, digestOf('c'));
    EXPECT_EQ(errorOf(editsOf(
                  {imageAnnotationOf(big), imageAnnotationOf(second), imageAnnotationOf(third)})),
              refused);

    const auto sameDigestOtherSize = referenceOf(1'000, digestOf('a'));
    EXPECT_EQ(errorOf(editsOf({imageAnnotationOf(big), imageAnnotationOf(sameDigestOtherSize)})),
              refused);
    const auto sameIdOtherDigest = referenceOf(64'000'000, digestOf('d'), big.id());
    EXPECT_EQ(errorOf(editsOf({imageAnnotationOf(big), imageAnnotationOf(sameIdOtherDigest)})),
              refused);
}

TEST(EditStateTests, FrameBackgroundJoinsTheReferenceRules) {
    const auto big = referenceOf(64'000'000, digestOf('a'));
    const auto second = referenceOf(64'000'000, digestOf('b'));
    EditState edits = editsOf({imageAnnotationOf(big)});
    edits.output = OutputStyle{};
    edits.output->frame = OutputFrame{};
    edits.output->frame->image = second;
    EXPECT_TRUE(edits.validated(image));
    edits.output->frame->image = referenceOf(33, digestOf('c'));
    edits.annotations.push_back(imageAnnotationOf(second));
    EXPECT_EQ(errorOf(edits), refused);
}

TEST(EditStateTests, KindRulesAndRanges) {
    const auto with = [](AnnotationKind kind, auto change) {
        Annotation annotation = annotationOf(kind);
        change(annotation);
        return editsOf({annotation});
    };
    const auto points = [](int count) {
        return [count](Annotation& a) { a.points.assign(std::size_t(count), PixelPoint{5, 5}); };
    };
    const struct {
        const char* name;
        EditState edits;
        bool accepted;
    } cases[] = {
        {"curved arrow of 4", with(AnnotationKind::curvedArrow, points(4)), true},
        {"curved arrow of 3", with(AnnotationKind::curvedArrow, points(3)), false},
        {"curved arrow of 5", with(AnnotationKind::curvedArrow, points(5)), false},
        {"callout",
         with(AnnotationKind::callout,
              [](Annotation& a) {
                  a.points = {{0, 0}, {10, 10}, {20, 20}};
              }),
         true},
        {"callout box not below",
         with(AnnotationKind::callout,
              [](Annotation& a) {
                  a.points = {{0, 0}, {10, 10}, {20, 10}};
              }),
         false},
        {"no points", with(AnnotationKind::arrow, points(0)), false},
        {"most points", with(AnnotationKind::pen, points(100'000)), true},
        {"too many points", with(AnnotationKind::pen, points(100'001)), false},
        {"point too far",
         with(AnnotationKind::arrow, [](Annotation& a) { a.points[0].x = -1'000'001; }), false},
        {"line width 0.4",
         with(AnnotationKind::rectangle, [](Annotation& a) { a.lineWidth = 0.4; }), false},
        {"font size 3.9", with(AnnotationKind::arrow, [](Annotation& a) { a.fontSize = 3.9; }),
         false},
        {"opacity above 1", with(AnnotationKind::arrow, [](Annotation& a) { a.opacity = 1.01; }),
         false},
        {"mosaic 257", with(AnnotationKind::redact, [](Annotation& a) { a.mosaicBlockSize = 257; }),
         false},
        {"colour above 1", with(AnnotationKind::arrow, [](Annotation& a) { a.color.green = 1.5; }),
         false},
        {"NaN line width", with(AnnotationKind::arrow, [](Annotation& a) { a.lineWidth = NAN; }),
         false},
        {"smoothing on a pen",
         with(AnnotationKind::pen, [](Annotation& a) { a.appearance.penSmoothing = 0.5; }), true},
        {"smoothing on a line",
         with(AnnotationKind::line, [](Annotation& a) { a.appearance.penSmoothing = 0.5; }), false},
        {"magnifier source",
         with(AnnotationKind::magnifier,
              [](Annotation& a) {
                  a.magnifierSource = PixelPoint{3, 4};
              }),
         true},
        {"source on a spotlight",
         with(AnnotationKind::spotlight,
              [](Annotation& a) {
                  a.magnifierSource = PixelPoint{3, 4};
              }),
         false},
        {"longest text",
         with(AnnotationKind::text,
              [](Annotation& a) { a.text = QString(100'000, QLatin1Char('e')); }),
         true},
        {"text too long",
         with(AnnotationKind::text,
              [](Annotation& a) { a.text = QString(100'001, QLatin1Char('e')); }),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = c.edits.validated(image);
        EXPECT_EQ(checked.hasValue(), c.accepted);
        if (!c.accepted && !checked) {
            EXPECT_EQ(checked.error(), refused);
        }
    }
}

TEST(EditStateTests, TextIsCountedInCharactersNotCodeUnits) {
    // Each family emoji is one character of seven code points.
    QString text;
    for (int i = 0; i < 100'000; ++i)
        text += QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F"
                                  "\x91\xA7");
    Annotation annotation = annotationOf(AnnotationKind::text);
    annotation.text = text;
    EXPECT_TRUE(editsOf({annotation}).validated(image));
}

TEST(EditStateTests, SchemaVersionFollowsTheNewestFeature) {
    const auto single = [](AnnotationKind kind, auto change) {
        Annotation annotation = annotationOf(kind);
        change(annotation);
        return editsOf({annotation});
    };
    const auto unchanged = [](Annotation&) {};
    EditState withCanvas;
    withCanvas.canvas = CanvasStyle{InkColor::black, 1, CanvasBorder{}};
    EditState withOutput;
    withOutput.output = OutputStyle{};
    const struct {
        const char* name;
        EditState edits;
        int version;
    } cases[] = {
        {"plain highlight", single(AnnotationKind::highlight, unchanged), 1},
        {"highlight at full opacity",
         single(AnnotationKind::highlight, [](Annotation& a) { a.opacity = 1; }), 3},
        {"arrow at highlight opacity",
         single(AnnotationKind::arrow, [](Annotation& a) { a.opacity = 0.32; }), 3},
        {"bold text",
         single(AnnotationKind::text,
                [](Annotation& a) { a.fontWeight = AnnotationFontWeight::bold; }),
         2},
        {"bold arrow",
         single(AnnotationKind::arrow,
                [](Annotation& a) { a.fontWeight = AnnotationFontWeight::bold; }),
         1},
        {"solid fill",
         single(AnnotationKind::rectangle,
                [](Annotation& a) { a.fillStyle = ShapeFillStyle::solid; }),
         3},
        {"mosaic block",
         single(AnnotationKind::redact, [](Annotation& a) { a.mosaicBlockSize = 13; }), 3},
        {"line kind", single(AnnotationKind::line, unchanged), 4},
        {"canvas", withCanvas, 4},
        {"magnifier source",
         single(AnnotationKind::magnifier,
                [](Annotation& a) {
                    a.magnifierSource = PixelPoint{1, 1};
                }),
         5},
        {"asset reference", editsOf({imageAnnotationOf(referenceOf(100, digestOf('a')))}), 6},
        {"output style", withOutput, 8},
        {"lock", single(AnnotationKind::arrow, [](Annotation& a) { a.isLocked = true; }), 9},
        {"group",
         single(AnnotationKind::arrow, [](Annotation& a) { a.groupID = QUuid::createUuid(); }), 9},
        {"curved arrow", single(AnnotationKind::curvedArrow, unchanged), 10},
        {"callout", single(AnnotationKind::callout, unchanged), 10},
        {"pen smoothing",
         single(AnnotationKind::pen, [](Annotation& a) { a.appearance.penSmoothing = 0; }), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edits.minimumSchemaVersion(), c.version);
    }
}

TEST(EditStateTests, AssetReferencesKeepDuplicatesAndEndWithTheFrame) {
    const auto shared = referenceOf(100, digestOf('a'));
    const auto background = referenceOf(200, digestOf('b'));
    EditState edits = editsOf({imageAnnotationOf(shared), annotationOf(AnnotationKind::arrow),
                               imageAnnotationOf(shared)});
    edits.output = OutputStyle{};
    edits.output->frame = OutputFrame{};
    edits.output->frame->image = background;
    EXPECT_EQ(edits.assetReferences(),
              (std::vector<DocumentAssetReference>{shared, shared, background}));
}

TEST(EditStateTests, JsonWritesOnlyWhatIsSetAndReadsItBack) {
    EditState edits = editsOf({annotationOf(AnnotationKind::arrow)});
    EXPECT_EQ(edits.toJson().size(), 1u);
    EXPECT_TRUE(edits.toJson().contains("annotations"));
    edits.crop = PixelRect{1, 2, 30, 40};
    edits.canvas = CanvasStyle{InkColor::black, 0.5, CanvasBorder{}};
    edits.output = OutputStyle{};
    const OrderedJson json = edits.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"crop", "annotations", "canvas", "output"}));
    EXPECT_EQ(EditState::fromJson(json), edits);
}

TEST(EditStateTests, JsonRequiresAnnotationsAndTakesNullOptionals) {
    EXPECT_THROW(EditState::fromJson(OrderedJson::parse(R"({"crop":null})")), JsonDecodeError);
    EXPECT_THROW(EditState::fromJson(OrderedJson::parse(R"({"annotations":null})")),
                 JsonDecodeError);
    const EditState read = EditState::fromJson(
        OrderedJson::parse(R"({"annotations":[],"crop":null,"canvas":null,"output":null,"x":1})"));
    EXPECT_EQ(read, EditState{});
}

} // namespace
} // namespace vistrel
