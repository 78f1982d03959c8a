#include "VistrelKit/Editing/AnnotationSelectionClipboard.h"
#include "VistrelKit/Foundation/Json.h"

#include "VistrelKit/Foundation/PngEncoder.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Failure = AnnotationSelectionClipboard::Failure;

DocumentAsset pictureAsset(QColor colour) {
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(colour);
    return DocumentAsset::make(*PngEncoder::encode(picture), QUuid::createUuid()).value();
}

// A group of an arrow and a picture, and a loose rectangle, with the picture's asset.
struct Shot {
    DocumentAsset picture = pictureAsset(Qt::red);
    DocumentAssets assets = DocumentAssets::make({picture}).value();
    QUuid group = QUuid::createUuid();
    EditState edits;
    QUuid arrowID, pictureID, rectangleID;

    Shot() {
        Annotation arrow(AnnotationKind::arrow);
        arrow.points = {{0, 0}, {10, 10}};
        arrow.lineWidth = 4;
        arrow.fontSize = 20;
        arrow.groupID = group;
        Annotation image(AnnotationKind::image);
        image.points = {{20, 20}, {26, 24}};
        image.lineWidth = 4;
        image.fontSize = 20;
        image.imageReference = picture.reference();
        image.groupID = group;
        Annotation rectangle(AnnotationKind::rectangle);
        rectangle.points = {{30, 30}, {40, 40}};
        rectangle.lineWidth = 2;
        rectangle.fontSize = 20;
        rectangle.isLocked = true;
        arrowID = arrow.id;
        pictureID = image.id;
        rectangleID = rectangle.id;
        edits.annotations = {arrow, image, rectangle};
    }
};

QByteArray withJson(const QByteArray& encoded, const char* key, OrderedJson value) {
    OrderedJson json = JsonText::parseOrdered(encoded).value();
    json[key] = std::move(value);
    return JsonText::serialize(json).value();
}

TEST(AnnotationSelectionClipboardTests, CopiesWholeGroupsWithTheirPicturesAndRoundTrips) {
    const Shot shot;
    const auto packet = AnnotationSelectionClipboard::make({shot.arrowID}, shot.edits, shot.assets);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->annotations().size(), 2u);
    EXPECT_EQ(packet->annotations()[1].id, shot.pictureID);
    EXPECT_EQ(packet->assets(), shot.assets);
    const auto bytes = packet->encoded();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(AnnotationSelectionClipboard::decoded(*bytes), packet);
}

TEST(AnnotationSelectionClipboardTests, APacketWithoutPicturesCarriesNoAssets) {
    const Shot shot;
    const auto packet =
        AnnotationSelectionClipboard::make({shot.rectangleID}, shot.edits, shot.assets).value();
    const QByteArray bytes = packet.encoded().value();
    EXPECT_TRUE(bytes.contains("\"assets\":[]"));
    EXPECT_TRUE(AnnotationSelectionClipboard::decoded(bytes));
}

TEST(AnnotationSelectionClipboardTests, TamperedPacketsAreRefused) {
    const Shot shot;
    const QByteArray bytes =
        AnnotationSelectionClipboard::make({shot.arrowID}, shot.edits, shot.assets)
            ->encoded()
            .value();
    const OrderedJson json = JsonText::parseOrdered(bytes).value();
    OrderedJson asset = json["assets"][0];

    OrderedJson changedByte = asset;
    QByteArray png = shot.picture.pngData();
    png[png.size() - 20] = char(png[png.size() - 20] ^ 1);
    changedByte["pngData"] = encodeBase64(png);
    OrderedJson extra = json["assets"];
    extra.push_back({{"reference", pictureAsset(Qt::blue).reference().toJson()},
                     {"pngData", encodeBase64(pictureAsset(Qt::blue).pngData())}});
    OrderedJson twice = OrderedJson::array({asset, asset});
    OrderedJson lyingSize = asset;
    lyingSize["reference"]["byteCount"] = shot.picture.reference().byteCount() + 1;

    const struct {
        const char* name;
        QByteArray bytes;
        Failure expected;
    } cases[] = {
        {"changed byte", withJson(bytes, "assets", OrderedJson::array({changedByte})),
         DocumentFailure::invalid},
        {"extra asset", withJson(bytes, "assets", extra), DocumentFailure::invalid},
        {"missing asset", withJson(bytes, "assets", OrderedJson::array()),
         DocumentFailure::invalid},
        {"one digest twice", withJson(bytes, "assets", twice), DocumentFailure::invalid},
        {"lying byte count", withJson(bytes, "assets", OrderedJson::array({lyingSize})),
         DocumentFailure::invalid},
        {"newer format", withJson(bytes, "version", 2), DocumentFailure::unsupportedVersion},
        {"schema 0", withJson(bytes, "schemaVersion", 0), DocumentFailure::unsupportedVersion},
        {"schema 11", withJson(bytes, "schemaVersion", 11), DocumentFailure::unsupportedVersion},
        {"schema too low for groups", withJson(bytes, "schemaVersion", 8),
         DocumentFailure::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = AnnotationSelectionClipboard::decoded(c.bytes);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error(), c.expected);
    }
}

TEST(AnnotationSelectionClipboardTests, InputIsBoundedBeforeParsing) {
    const Shot shot;
    const QByteArray bytes =
        AnnotationSelectionClipboard::make({shot.rectangleID}, shot.edits, shot.assets)
            ->encoded()
            .value();
    const QByteArray padded =
        QByteArray(AnnotationSelectionClipboard::maximumBytes - bytes.size(), ' ') + bytes;
    EXPECT_TRUE(AnnotationSelectionClipboard::decoded(padded));
    EXPECT_EQ(AnnotationSelectionClipboard::decoded(" " + padded).error(),
              Failure(DocumentFailure::invalid));
    OrderedJson many = OrderedJson::array();
    for (int i = 0; i <= AnnotationSelectionClipboard::maximumAnnotations; ++i)
        many.push_back(0);
    EXPECT_EQ(AnnotationSelectionClipboard::decoded(withJson(bytes, "annotations", many)).error(),
              Failure(DocumentFailure::invalid));
}

TEST(AnnotationSelectionClipboardTests, PastesGetFreshIdsAndGroupsEveryTime) {
    const Shot shot;
    const auto packet = AnnotationSelectionClipboard::make({shot.arrowID, shot.rectangleID},
                                                           shot.edits, shot.assets)
                            .value();
    const auto first = packet.pasted(shot.edits, 5, 5).value();
    const auto second = packet.pasted(first.edits, 5, 5).value();
    ASSERT_EQ(second.edits.annotations.size(), 9u);
    EXPECT_TRUE((first.selection & second.selection).isEmpty());
    EXPECT_EQ(second.selection.size(), 3);
    const auto& firstCopy = first.edits.annotations[3];
    const auto& secondCopy = second.edits.annotations[6];
    EXPECT_NE(firstCopy.groupID, shot.group);
    EXPECT_NE(firstCopy.groupID, secondCopy.groupID);
    EXPECT_EQ(first.edits.annotations[4].groupID, firstCopy.groupID);
    EXPECT_TRUE(first.edits.annotations[5].isLocked);
    EXPECT_EQ(firstCopy.points.front(), (PixelPoint{5, 5}));
    EXPECT_TRUE(packet.pasted(shot.edits, 1'000'000, 0));
    for (const double dx : {1'000'000.5, double(INFINITY), double(NAN)})
        EXPECT_FALSE(packet.pasted(shot.edits, dx, 0));
}

} // namespace
} // namespace vistrel
