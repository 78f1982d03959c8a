#include "VistrelKit/Editing/AnnotationCommands.h"

#include "VistrelKit/Document/AnnotationGeometry.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace AnnotationCommands;

// Annotations named A, B, C... spanning (x, y, width, height), with the edits holding them.
struct Fixture {
    EditState edits;
    std::map<char, QUuid> ids;

    Fixture& add(char name, QRectF rect, std::optional<QUuid> group = std::nullopt,
                 bool isLocked = false) {
        Annotation annotation(AnnotationKind::rectangle);
        annotation.points = {{rect.left(), rect.top()}, {rect.right(), rect.bottom()}};
        annotation.lineWidth = 2;
        annotation.groupID = group;
        annotation.isLocked = isLocked;
        ids[name] = annotation.id;
        edits.annotations.push_back(annotation);
        return *this;
    }
    Selection select(std::string_view names) const {
        Selection selection;
        for (const char name : names)
            selection.insert(ids.at(name));
        return selection;
    }
    std::string order(const EditState& state) const {
        std::string names;
        for (const Annotation& annotation : state.annotations)
            for (const auto& [name, id] : ids)
                if (id == annotation.id)
                    names += name;
        return names;
    }
    const Annotation& named(const EditState& state, char name) const {
        return *std::find_if(state.annotations.begin(), state.annotations.end(),
                             [&](const Annotation& a) { return a.id == ids.at(name); });
    }
};

Fixture fourSingles() {
    Fixture fixture;
    for (const char name : {'A', 'B', 'C', 'D'})
        fixture.add(name, QRectF((name - 'A') * 20, 0, 10, 10));
    return fixture;
}

TEST(AnnotationCommandsTests, LayerOrderMovesSelectedAnnotationsAsTheRulesSay) {
    const struct {
        Layer layer;
        std::string_view selected;
        std::string expected;
    } cases[] = {
        {Layer::forward, "BD", "ACBD"}, {Layer::forward, "AB", "CABD"},
        {Layer::forward, "D", "ABCD"},  {Layer::backward, "CD", "ACDB"},
        {Layer::backward, "A", "ABCD"}, {Layer::front, "B", "ACDB"},
        {Layer::back, "D", "DABC"},     {Layer::forward, "AC", "BADC"},
    };
    const Fixture fixture = fourSingles();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.layer)) + " " + std::string(c.selected));
        const auto change = reordered(fixture.select(c.selected), fixture.edits, c.layer);
        ASSERT_TRUE(change);
        EXPECT_EQ(fixture.order(change->edits), c.expected);
        EXPECT_EQ(change->selection, fixture.select(c.selected));
    }
    EXPECT_EQ(layerFromRawValue("backward"), Layer::backward);
    EXPECT_EQ(layerFromRawValue("sideways"), std::nullopt);
}

TEST(AnnotationCommandsTests, GroupsAreSelectedWholeAndLockedMembersProtectThem) {
    const QUuid group = QUuid::createUuid();
    Fixture fixture;
    fixture.add('A', {0, 0, 10, 10}, group)
        .add('B', {20, 0, 10, 10}, group)
        .add('C', {40, 0, 10, 10});
    const auto removed = deleted(fixture.select("A"), fixture.edits);
    ASSERT_TRUE(removed);
    EXPECT_EQ(fixture.order(removed->edits), "C");
    EXPECT_TRUE(removed->selection.isEmpty());

    Fixture lockedGroup;
    lockedGroup.add('A', {0, 0, 10, 10}, group).add('B', {20, 0, 10, 10}, group, true);
    for (const auto& command : {deleted(lockedGroup.select("A"), lockedGroup.edits),
                                ungrouped(lockedGroup.select("A"), lockedGroup.edits),
                                reordered(lockedGroup.select("A"), lockedGroup.edits, Layer::front),
                                translated(lockedGroup.select("A"), lockedGroup.edits, 1, 0)})
        EXPECT_EQ(command.error(), DocumentFailure::invalid);
    const auto unlocked = locked(lockedGroup.select("A"), lockedGroup.edits, false);
    ASSERT_TRUE(unlocked);
    EXPECT_TRUE(ungrouped(lockedGroup.select("A"), unlocked->edits));
}

TEST(AnnotationCommandsTests, AnUnknownIdFailsEveryCommand) {
    const Fixture fixture = fourSingles();
    Selection selection = fixture.select("A");
    selection.insert(QUuid::createUuid());
    EXPECT_FALSE(deleted(selection, fixture.edits));
    EXPECT_FALSE(grouped(selection, fixture.edits));
    EXPECT_FALSE(ungrouped(selection, fixture.edits));
    EXPECT_FALSE(locked(selection, fixture.edits, true));
    EXPECT_FALSE(reordered(selection, fixture.edits, Layer::back));
    EXPECT_FALSE(duplicated(selection, fixture.edits, 0, 0));
    EXPECT_FALSE(removedInstance(QUuid::createUuid(), fixture.edits));
}

TEST(AnnotationCommandsTests, GroupingAbsorbsTouchedGroupsAndNeedsTwo) {
    const QUuid group = QUuid::createUuid();
    Fixture fixture;
    fixture.add('A', {0, 0, 10, 10}, group)
        .add('B', {20, 0, 10, 10}, group)
        .add('C', {40, 0, 10, 10});
    const auto change = grouped(fixture.select("AC"), fixture.edits);
    ASSERT_TRUE(change);
    const auto newGroup = fixture.named(change->edits, 'A').groupID;
    ASSERT_TRUE(newGroup);
    EXPECT_NE(*newGroup, group);
    for (const char name : {'B', 'C'})
        EXPECT_EQ(fixture.named(change->edits, name).groupID, newGroup);
    EXPECT_EQ(change->selection, fixture.select("ABC"));
    EXPECT_FALSE(grouped(fixture.select("C"), fixture.edits));
    EXPECT_FALSE(grouped({}, fixture.edits));
}

TEST(AnnotationCommandsTests, RemovingOneInstanceDissolvesAGroupOfTwo) {
    const QUuid pair = QUuid::createUuid();
    const QUuid trio = QUuid::createUuid();
    Fixture fixture;
    fixture.add('A', {0, 0, 1, 1}, pair).add('B', {0, 0, 1, 1}, pair);
    fixture.add('C', {0, 0, 1, 1}, trio).add('D', {0, 0, 1, 1}, trio).add('E', {0, 0, 1, 1}, trio);
    fixture.add('F', {0, 0, 1, 1}, std::nullopt, true);
    const auto fromPair = removedInstance(fixture.ids['A'], fixture.edits).value();
    EXPECT_FALSE(fixture.named(fromPair.edits, 'B').groupID);
    const auto fromTrio = removedInstance(fixture.ids['C'], fixture.edits).value();
    EXPECT_EQ(fixture.named(fromTrio.edits, 'D').groupID, trio);
    EXPECT_FALSE(removedInstance(fixture.ids['F'], fixture.edits));
}

TEST(AnnotationCommandsTests, OffsetsFollowTheProjection) {
    const PixelRect source{0, 0, 100, 50};
    const struct {
        const char* name;
        OutputTransform transform;
        std::optional<OutputFrame> frame;
        QPointF expected;
    } cases[] = {
        {"flip", {OutputTransform::Rotation::zero, true, false}, std::nullopt, {-10, 0}},
        {"quarter turn",
         {OutputTransform::Rotation::clockwise90, false, false},
         std::nullopt,
         {0, -10}},
        {"padding only", {OutputTransform::Rotation::zero, false, false}, OutputFrame{}, {10, 0}},
    };
    Fixture fixture;
    fixture.add('A', {20, 20, 10, 10});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto projection =
            OutputProjection::make(source, OutputStyle{c.transform, c.frame}).value();
        const auto change = translated(fixture.select("A"), fixture.edits, 10, 0, projection);
        ASSERT_TRUE(change);
        const PixelPoint moved = fixture.named(change->edits, 'A').points.front();
        EXPECT_NEAR(moved.x - 20, c.expected.x(), 1e-9);
        EXPECT_NEAR(moved.y - 20, c.expected.y(), 1e-9);
    }
}

TEST(AnnotationCommandsTests, OffsetsMustBeFiniteAndWithinAMillion) {
    const Fixture fixture = fourSingles();
    EXPECT_TRUE(translated(fixture.select("A"), fixture.edits, 1'000'000, 0));
    for (const double dx : {1'000'000.5, double(INFINITY), double(NAN)})
        EXPECT_FALSE(translated({}, fixture.edits, dx, 0));
    EXPECT_EQ(translated(fixture.select("A"), fixture.edits, 0, 0)->edits, fixture.edits);
}

TEST(AnnotationCommandsTests, DuplicatesGetFreshIdsAndGroupsOnTop) {
    const QUuid group = QUuid::createUuid();
    Fixture fixture;
    fixture.add('A', {0, 0, 10, 10}, group).add('B', {20, 0, 10, 10}, group);
    fixture.add('C', {40, 0, 10, 10}, std::nullopt, true);
    const auto change = duplicated(fixture.select("AC"), fixture.edits, 5, 5).value();
    ASSERT_EQ(change.edits.annotations.size(), 6u);
    const Annotation& copyA = change.edits.annotations[3];
    const Annotation& copyB = change.edits.annotations[4];
    const Annotation& copyC = change.edits.annotations[5];
    EXPECT_EQ(copyA.groupID, copyB.groupID);
    EXPECT_NE(copyA.groupID, group);
    EXPECT_TRUE(copyC.isLocked);
    EXPECT_EQ(copyA.points.front(), (PixelPoint{5, 5}));
    EXPECT_EQ(change.selection, (Selection{copyA.id, copyB.id, copyC.id}));
    const auto again = duplicated(fixture.select("A"), fixture.edits, 0, 0).value();
    EXPECT_NE(again.edits.annotations[3].groupID, copyA.groupID);
}

TEST(AnnotationCommandsTests, AlignmentBringsUnitsToTheCommonEdge) {
    const QUuid group = QUuid::createUuid();
    Fixture fixture;
    fixture.add('A', {0, 30, 10, 10})
        .add('B', {50, 10, 10, 20}, group)
        .add('C', {80, 40, 5, 5}, group);
    const auto top = aligned(fixture.select("AB"), fixture.edits, Alignment::top).value();
    EXPECT_EQ(AnnotationGeometry::bounds(fixture.named(top.edits, 'A')).y, 10);
    // B and C move as one unit, keeping their places relative to each other.
    EXPECT_EQ(fixture.named(top.edits, 'C').points.front().y, 40);
    const auto single = aligned(fixture.select("B"), fixture.edits, Alignment::left).value();
    EXPECT_EQ(single.edits, fixture.edits);
}

TEST(AnnotationCommandsTests, DistributionLeavesEqualGaps) {
    Fixture fixture;
    fixture.add('A', {0, 0, 10, 10}).add('B', {15, 0, 20, 10}).add('C', {100, 0, 10, 10});
    const auto change = distributed(fixture.select("ABC"), fixture.edits, Axis::horizontal).value();
    EXPECT_EQ(fixture.named(change.edits, 'A').points.front().x, 0);
    EXPECT_EQ(fixture.named(change.edits, 'B').points.front().x, 45);
    EXPECT_EQ(fixture.named(change.edits, 'C').points.front().x, 100);
    EXPECT_EQ(distributed(fixture.select("AB"), fixture.edits, Axis::horizontal)->edits,
              fixture.edits);
}

} // namespace
} // namespace vistrel
