#include "VistrelKit/Clips/ClipSession.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// A session over a ten-second clip whose clock moves on a second at every change.
struct SessionFixture {
    QDateTime now = start;
    int changes = 0;
    ClipSession session{document(), QUrl::fromLocalFile(QStringLiteral("/clips/A/source.mp4")),
                        [this] { return now = now.addSecs(1); }};

    SessionFixture() {
        session.onChange = [this] { ++changes; };
    }

    static ClipDocument document() {
        return ClipDocument::created({QUuid::createUuid(), QStringLiteral("Clip"),
                                      PixelSize{640, 480}, ClipTime{600000, 60000},
                                      QStringLiteral("ab").repeated(32), false, false},
                                     start);
    }
};

ClipRange seconds(double from, double to) {
    return {ClipTime::fromSeconds(from), ClipTime::fromSeconds(to)};
}

TEST(ClipSessionTests, AcceptedRangeIsOneUndoStepWithANewRevision) {
    SessionFixture fixture;
    ASSERT_TRUE(fixture.session.setRange(seconds(1, 4)));
    EXPECT_EQ(fixture.session.document().range, seconds(1, 4));
    EXPECT_EQ(fixture.session.document().revision, 1u);
    EXPECT_EQ(fixture.session.document().modifiedAt, start.addSecs(1));
    EXPECT_EQ(fixture.changes, 1);
    EXPECT_TRUE(fixture.session.canUndo());
    EXPECT_FALSE(fixture.session.canRedo());
}

TEST(ClipSessionTests, EquivalentOrInvalidRangeChangesNothing) {
    SessionFixture fixture;
    ASSERT_TRUE(fixture.session.setRange({{0, 600}, {3000, 600}}));
    ASSERT_EQ(fixture.changes, 1);
    const ClipDocument before = fixture.session.document();

    EXPECT_TRUE(fixture.session.setRange({{0, 60000}, {300000, 60000}})) << "same times";
    const ClipRange invalid[] = {
        seconds(3, 3), seconds(2, 10.5), {{-1, 600}, {600, 600}}, {{0, 0}, {600, 600}}};
    for (const ClipRange& range : invalid)
        EXPECT_EQ(fixture.session.setRange(range).error(), ClipFailure::invalid);

    EXPECT_EQ(fixture.session.document(), before);
    EXPECT_EQ(fixture.session.past().size(), 1u);
    EXPECT_TRUE(fixture.session.future().empty());
    EXPECT_EQ(fixture.changes, 1);
}

TEST(ClipSessionTests, HistoryKeepsTheNewestHundredRanges) {
    SessionFixture fixture;
    for (int step = 1; step <= 101; ++step)
        ASSERT_TRUE(fixture.session.setRange(seconds(0, step * 0.05)));
    EXPECT_EQ(fixture.session.past().size(), 100u);
    EXPECT_EQ(fixture.session.past().front(), seconds(0, 0.05)) << "the whole clip is gone";
    while (fixture.session.canUndo())
        fixture.session.undo();
    EXPECT_EQ(fixture.session.document().range, seconds(0, 0.05));
    EXPECT_EQ(fixture.session.future().size(), 100u);
}

TEST(ClipSessionTests, UndoThenRedoRestoresTheRangeAndAddsTwoRevisions) {
    SessionFixture fixture;
    ASSERT_TRUE(fixture.session.setRange(seconds(1, 2)));
    ASSERT_TRUE(fixture.session.setRange(seconds(2, 3)));
    fixture.session.undo();
    EXPECT_EQ(fixture.session.document().range, seconds(1, 2));
    fixture.session.redo();
    EXPECT_EQ(fixture.session.document().range, seconds(2, 3));
    EXPECT_EQ(fixture.session.document().revision, 4u);

    fixture.session.undo();
    ASSERT_TRUE(fixture.session.setRange(seconds(5, 6)));
    EXPECT_FALSE(fixture.session.canRedo()) << "a new range drops the redo steps";
}

TEST(ClipSessionTests, StepsOnAnEmptyHistoryDoNothing) {
    SessionFixture fixture;
    fixture.session.undo();
    fixture.session.redo();
    EXPECT_EQ(fixture.changes, 0);
    EXPECT_EQ(fixture.session.document().revision, 0u);
}

TEST(ClipSessionTests, TitlesFollowTheLibraryRule) {
    const struct {
        QString title;
        bool accepted;
        QString stored;
        int changes;
    } cases[] = {
        {QStringLiteral("  Demo \n"), true, QStringLiteral("Demo"), 1},
        {QStringLiteral(" Clip "), true, QStringLiteral("Clip"), 0},
        {QStringLiteral("   "), false, QStringLiteral("Clip"), 0},
        {QStringLiteral("a\u0007b"), false, QStringLiteral("Clip"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        SessionFixture fixture;
        EXPECT_EQ(fixture.session.setTitle(c.title), c.accepted);
        EXPECT_EQ(fixture.session.document().title, c.stored);
        EXPECT_EQ(fixture.changes, c.changes);
        EXPECT_FALSE(fixture.session.canUndo());
    }
}

TEST(ClipSessionTests, KeepChangesOnlyOnADifferentValue) {
    SessionFixture fixture;
    fixture.session.setKept(false);
    EXPECT_EQ(fixture.changes, 0);
    fixture.session.setKept(true);
    EXPECT_TRUE(fixture.session.document().kept);
    EXPECT_EQ(fixture.changes, 1);
    const ClipSnapshot snapshot = fixture.session.snapshot();
    EXPECT_EQ(snapshot.document, fixture.session.document());
    EXPECT_EQ(snapshot.sourceURL.toLocalFile(), QStringLiteral("/clips/A/source.mp4"));
}

} // namespace
} // namespace vistrel
