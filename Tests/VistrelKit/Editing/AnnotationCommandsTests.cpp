#include "VistrelKit/Editing/AnnotationCommands.h"

#include "EditingFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace AnnotationCommands;
using testing::box;
using testing::editsOf;

TEST(AnnotationCommandsTests, DuplicatesLockedAnnotationsAsLockedCopiesInFreshGroups) {
    const QUuid group = QUuid::createUuid();
    const EditState edits =
        editsOf({box(0, 0, 10, 10, group, true), box(20, 0, 10, 10, group, true)});
    const auto result = duplicated({edits.annotations[0].id}, edits, 12, 12);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->edits.annotations.size(), 4u);
    const Annotation& lockedCopy = result->edits.annotations[2];
    const Annotation& otherCopy = result->edits.annotations[3];
    EXPECT_TRUE(lockedCopy.isLocked);
    EXPECT_TRUE(otherCopy.isLocked);
    EXPECT_EQ(lockedCopy.points.front(), (PixelPoint{12, 12}));
    EXPECT_EQ(lockedCopy.groupID, otherCopy.groupID);
    EXPECT_NE(lockedCopy.groupID, group);
    EXPECT_EQ(result->selection, (QSet{lockedCopy.id, otherCopy.id}));
}

TEST(AnnotationCommandsTests, EditingCommandsRefuseLockedAndUnknownAnnotations) {
    const EditState edits = editsOf({box(0, 0, 10, 10, std::nullopt, true), box(20, 0, 10, 10)});
    const Selection both{edits.annotations[0].id, edits.annotations[1].id};
    EXPECT_FALSE(deleted(both, edits));
    EXPECT_FALSE(grouped(both, edits));
    EXPECT_FALSE(translated(both, edits, 1, 0));
    EXPECT_FALSE(translated({QUuid::createUuid()}, edits, 1, 0));
    EXPECT_TRUE(locked(both, edits, false));
    EXPECT_FALSE(grouped({edits.annotations[1].id}, edits)) << "a group needs two";
}

TEST(AnnotationCommandsTests, LayerMovesKeepTheRelativeOrder) {
    const EditState edits =
        editsOf({box(0, 0, 1, 1), box(1, 0, 1, 1), box(2, 0, 1, 1), box(3, 0, 1, 1)});
    const auto id = [&](int index) { return edits.annotations[index].id; };
    const auto order = [&](const EditState& state) {
        std::vector<int> positions;
        for (const Annotation& annotation : state.annotations)
            for (int index = 0; index < 4; ++index)
                if (annotation.id == id(index))
                    positions.push_back(index);
        return positions;
    };
    const Selection picked{id(0), id(2)};
    EXPECT_EQ(order(reordered(picked, edits, Layer::front)->edits), (std::vector{1, 3, 0, 2}));
    EXPECT_EQ(order(reordered(picked, edits, Layer::back)->edits), (std::vector{0, 2, 1, 3}));
    EXPECT_EQ(order(reordered(picked, edits, Layer::forward)->edits), (std::vector{1, 0, 3, 2}));
    EXPECT_EQ(order(reordered({id(1), id(3)}, edits, Layer::backward)->edits),
              (std::vector{1, 0, 3, 2}));
}

TEST(AnnotationCommandsTests, RemovingOneInstanceLeavesTheRestOfItsGroup) {
    const QUuid group = QUuid::createUuid();
    const EditState edits = editsOf({box(0, 0, 10, 10, group), box(20, 0, 10, 10, group)});
    const auto result = removedInstance(edits.annotations[0].id, edits);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->edits.annotations.size(), 1u);
    EXPECT_EQ(result->edits.annotations[0].id, edits.annotations[1].id);
}

} // namespace
} // namespace vistrel
