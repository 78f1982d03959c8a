#include "VistrelKit/Editing/AnnotationStyle.h"
#include "VistrelKit/Foundation/Json.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Failure = AnnotationStyle::Failure;

const PixelRect canvas{0, 0, 800, 600};

Annotation made(AnnotationKind kind, std::vector<PixelPoint> points) {
    Annotation annotation(kind);
    annotation.points = std::move(points);
    annotation.lineWidth = 4;
    annotation.fontSize = 20;
    annotation.text = QStringLiteral("Hello");
    return annotation;
}

TEST(AnnotationStyleTests, ABadgeStyleNeverCarriesANumber) {
    Annotation seven = made(AnnotationKind::number, {{0, 0}, {40, 40}});
    seven.appearance.numberValue = 7;
    const AnnotationStyle style = AnnotationStyle::of(seven).value();
    EXPECT_EQ(style.appearance.numberValue, 1);
    Annotation three = seven;
    three.appearance.numberValue = 3;
    three.color = InkColor::blueInk;
    EXPECT_EQ(style.applying(three, canvas)->appearance.numberValue, 3);
    AnnotationStyle numbered = style;
    numbered.appearance.numberValue = 2;
    EXPECT_EQ(numbered.validated().error(), Failure(DocumentFailure::invalid));
}

TEST(AnnotationStyleTests, SchemaVersionsFollowTheFeaturesInUse) {
    const AnnotationStyle curved =
        AnnotationStyle::of(made(AnnotationKind::curvedArrow, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}))
            .value();
    EXPECT_EQ(curved.schemaVersion, 10);
    for (const auto& [version, expected] :
         {std::pair{9, Failure(DocumentFailure::invalid)},
          std::pair{0, Failure(DocumentFailure::unsupportedVersion)},
          std::pair{11, Failure(DocumentFailure::unsupportedVersion)}}) {
        AnnotationStyle changed = curved;
        changed.schemaVersion = version;
        EXPECT_EQ(changed.validated().error(), expected);
    }
    EXPECT_EQ(AnnotationStyle::of(made(AnnotationKind::image, {{0, 0}, {1, 1}})).error(),
              Failure(DocumentFailure::invalid));
}

TEST(AnnotationStyleTests, TextsAreRefittedOnlyWhenTheirFontChanges) {
    const Annotation text = made(AnnotationKind::text, {{100, 100}, {300, 130}});
    AnnotationStyle colour = AnnotationStyle::of(text).value();
    colour.color = InkColor::yellow;
    EXPECT_EQ(colour.applying(text, canvas)->points, text.points);

    AnnotationStyle larger = colour;
    larger.fontSize = 60;
    const Annotation refitted = larger.applying(text, canvas).value();
    EXPECT_EQ(refitted.points.front(), (PixelPoint{100, 100}));
    EXPECT_GE(refitted.points.back().y - 100, 90);

    const Annotation callout = made(AnnotationKind::callout, {{10, 10}, {100, 100}, {300, 140}});
    AnnotationStyle calloutStyle = AnnotationStyle::of(callout).value();
    calloutStyle.fontSize = 48;
    const Annotation moved = calloutStyle.applying(callout, canvas).value();
    EXPECT_EQ(moved.points.front(), (PixelPoint{10, 10}));
    EXPECT_EQ(moved.points.size(), 3u);
}

TEST(AnnotationStyleTests, ASelectionIsRestyledWholeOrNotAtAll) {
    const QUuid group = QUuid::createUuid();
    Annotation first = made(AnnotationKind::arrow, {{0, 0}, {10, 10}});
    first.groupID = group;
    Annotation second = made(AnnotationKind::arrow, {{20, 0}, {30, 10}});
    second.groupID = group;
    Annotation rectangle = made(AnnotationKind::rectangle, {{40, 0}, {50, 10}});
    Annotation locked = made(AnnotationKind::arrow, {{60, 0}, {70, 10}});
    locked.isLocked = true;
    EditState edits;
    edits.annotations = {first, second, rectangle, locked};
    AnnotationStyle style = AnnotationStyle::of(first).value();
    style.color = InkColor::blueInk;

    const auto change = style.applying({first.id}, edits, canvas).value();
    EXPECT_EQ(change.selection, (AnnotationCommands::Selection{first.id, second.id}));
    EXPECT_EQ(change.edits.annotations[1].color, InkColor::blueInk);
    for (const AnnotationCommands::Selection& refused :
         {AnnotationCommands::Selection{first.id, rectangle.id},
          AnnotationCommands::Selection{locked.id}, AnnotationCommands::Selection{}})
        EXPECT_EQ(style.applying(refused, edits, canvas).error(),
                  Failure(DocumentFailure::invalid));
}

TEST(AnnotationStyleTests, EveryKeyIsRequired) {
    const OrderedJson json =
        AnnotationStyle::of(made(AnnotationKind::rectangle, {{0, 0}, {10, 10}}))->toJson();
    EXPECT_EQ(AnnotationStyle::fromJson(json).toJson(), json);
    for (const auto& [key, value] : json.items()) {
        SCOPED_TRACE(key);
        OrderedJson missing = json;
        missing.erase(key);
        EXPECT_THROW(AnnotationStyle::fromJson(missing), JsonDecodeError);
    }
}

} // namespace
} // namespace vistrel
