#include "VistrelKit/Editing/CanvasSelection.h"

#include "EditingFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::box;
using testing::editsOf;

TEST(CanvasSelectionTests, SelectingOneMemberSelectsTheWholeGroup) {
    const QUuid group = QUuid::createUuid();
    const EditState edits =
        editsOf({box(0, 0, 10, 10, group), box(20, 0, 10, 10, group), box(40, 0, 10, 10)});
    CanvasSelection selection;
    selection.setSelectedID(edits.annotations[0].id, edits);
    EXPECT_EQ(selection.ids(), (QSet{edits.annotations[0].id, edits.annotations[1].id}));
    EXPECT_EQ(selection.primary(), edits.annotations[0].id);
    EXPECT_EQ(selection.unitCount(edits), 1);

    selection.select({edits.annotations[1].id, edits.annotations[2].id}, std::nullopt, edits);
    EXPECT_EQ(selection.unitCount(edits), 2);
    EXPECT_EQ(selection.primary(), edits.annotations[2].id) << "the topmost becomes primary";
}

TEST(CanvasSelectionTests, IdsTheEditsLackAreIgnoredByEveryReader) {
    const EditState edits = editsOf({box(0, 0, 10, 10)});
    CanvasSelection selection;
    selection.select({QUuid::createUuid()}, std::nullopt, edits);
    EXPECT_TRUE(selection.ids().isEmpty());
    EXPECT_FALSE(selection.primary());

    const QUuid missing = QUuid::createUuid();
    selection.setSelectedID(missing, edits);
    EXPECT_EQ(selection.ids(), QSet{missing});
    EXPECT_TRUE(selection.existing(edits).isEmpty());
    EXPECT_FALSE(selection.accessibilitySummary(edits));
}

TEST(CanvasSelectionTests, SummaryRoundsTheBoundsHalvesAwayFromZero) {
    Annotation shape = box(10.5, 20.4, 100, 50);
    shape.points = {{10.5, 20.4}, {111, 70.9}};
    const EditState edits = editsOf({box(0, 0, 5, 5), shape});
    CanvasSelection selection;
    selection.setSelectedID(shape.id, edits);
    const auto summary = selection.accessibilitySummary(edits);
    ASSERT_TRUE(summary);
    for (const char* part : {"2", "11", "20", "101", "51"})
        EXPECT_TRUE(summary->contains(part)) << summary->toStdString();
}

} // namespace
} // namespace vistrel
