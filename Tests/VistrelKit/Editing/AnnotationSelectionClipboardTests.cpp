#include "VistrelKit/Editing/AnnotationSelectionClipboard.h"

#include "EditingFixtures.h"
#include "VistrelKit/Document/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::box;
using testing::editsOf;

TEST(AnnotationSelectionClipboardTests, RoundTripsWholeGroupsWithTheirPictures) {
    const auto asset = DocumentAsset::make(testing::encodedPng(4, 3), QUuid::createUuid());
    ASSERT_TRUE(asset);
    const auto assets = DocumentAssets::make({*asset});
    Annotation picture(AnnotationKind::image);
    picture.points = {{0, 0}, {4, 3}};
    picture.imageReference = asset->reference();
    picture.lineWidth = 4;
    picture.fontSize = 28;
    const QUuid group = QUuid::createUuid();
    Annotation first = box(0, 0, 10, 10, group);
    Annotation second = box(20, 0, 10, 10, group);
    const EditState edits = editsOf({first, box(50, 50, 5, 5), second, picture});

    const auto packet = AnnotationSelectionClipboard::make({first.id, picture.id}, edits, *assets);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->annotations().size(), 3u);
    EXPECT_EQ(packet->annotations()[1].id, second.id);
    const auto bytes = packet->encoded();
    ASSERT_TRUE(bytes);
    const auto decoded = AnnotationSelectionClipboard::decoded(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->annotations(), packet->annotations());
    EXPECT_EQ(decoded->assets().all().size(), 1u);
}

TEST(AnnotationSelectionClipboardTests, EachPasteGetsFreshIdsAndGroups) {
    const QUuid group = QUuid::createUuid();
    const EditState edits =
        editsOf({box(0, 0, 10, 10, group, true), box(20, 0, 10, 10, group, true)});
    const auto packet = AnnotationSelectionClipboard::make({edits.annotations[0].id}, edits,
                                                           DocumentAssets::empty());
    ASSERT_TRUE(packet);
    const auto once = packet->pasted(edits, 5, 5);
    ASSERT_TRUE(once);
    const auto twice = packet->pasted(once->edits, 5, 5);
    ASSERT_TRUE(twice);
    ASSERT_EQ(twice->edits.annotations.size(), 6u);
    const auto groupOf = [&](int index) { return twice->edits.annotations[index].groupID; };
    EXPECT_EQ(groupOf(2), groupOf(3));
    EXPECT_EQ(groupOf(4), groupOf(5));
    EXPECT_NE(groupOf(2), groupOf(4));
    EXPECT_NE(groupOf(2), group);
    EXPECT_TRUE(twice->edits.annotations[4].isLocked);
    EXPECT_EQ(twice->selection.size(), 2);
    EXPECT_FALSE(twice->selection.contains(once->edits.annotations[2].id));
    EXPECT_FALSE(packet->pasted(edits, 1'000'000.5, 0));
}

TEST(AnnotationSelectionClipboardTests, RefusesPacketsItCannotTrust) {
    const EditState edits = editsOf({box(0, 0, 10, 10)});
    const auto packet = AnnotationSelectionClipboard::make({edits.annotations[0].id}, edits,
                                                           DocumentAssets::empty());
    const QByteArray bytes = *packet->encoded();
    struct Case {
        QByteArray bytes;
        std::optional<DocumentFailure> failure; // none: a JSON error
    };
    QByteArray newerVersion = bytes;
    newerVersion.replace("\"version\":1", "\"version\":2");
    QByteArray strayAsset = bytes;
    strayAsset.replace("\"assets\":[]", "\"assets\":[{\"reference\":{},\"pngData\":\"\"}]");
    for (const Case& c : {Case{newerVersion, DocumentFailure::unsupportedVersion},
                          Case{QByteArray(24'000'001, ' '), DocumentFailure::invalid},
                          Case{"{\"version\":1}", std::nullopt}}) {
        const auto decoded = AnnotationSelectionClipboard::decoded(c.bytes);
        ASSERT_FALSE(decoded);
        if (c.failure)
            EXPECT_EQ(std::get<DocumentFailure>(decoded.error()), *c.failure);
        else
            EXPECT_TRUE(std::holds_alternative<JsonError>(decoded.error()));
    }
    EXPECT_FALSE(AnnotationSelectionClipboard::decoded(strayAsset));
}

} // namespace
} // namespace vistrel
