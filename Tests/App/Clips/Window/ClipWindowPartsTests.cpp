#include "App/Clips/Window/ClipOutputStatus.h"
#include "App/Clips/Window/ClipPreview.h"
#include "App/Clips/Window/ClipRangeText.h"
#include "App/Clips/Window/ClipTrimHandle.h"
#include "App/Clips/Window/ClipTrimTrack.h"
#include "App/Clips/Window/ClipWindowGeometry.h"
#include "App/Clips/Window/FakePreviewPlayer.h"
#include "VistrelKit/Localisation/L10n.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace vistrel {
namespace {

using testing::FakePreviewPlayer;

ClipDocument clip(PixelSize size, double rangeSeconds, bool hasAudio, double durationSeconds = 60) {
    ClipDocument document = ClipDocument::created(
        {QUuid::createUuid(), QStringLiteral("Clip"), size, ClipTime::fromSeconds(durationSeconds),
         QStringLiteral("0f").repeated(32), false, hasAudio});
    document.range = {ClipTime{0, 60000}, ClipTime::fromSeconds(rangeSeconds)};
    return document;
}

TEST(ClipWindowGeometryTests, ThePreviewKeepsTheClipShapeBetweenItsBounds) {
    const struct {
        PixelSize clip;
        double height;
    } cases[] = {
        {{1920, 1080}, 435.5}, {{1080, 1920}, 654}, {{3840, 200}, 334},
        {{0, 0}, 334},         {{536, 200}, 334},   {{536, 201}, 335},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clip.width << "x" << c.clip.height);
        const Size size = ClipWindowGeometry::contentSize(c.clip);
        EXPECT_EQ(size.width, 560);
        EXPECT_DOUBLE_EQ(size.height, c.height);
    }
}

TEST(ClipWindowGeometryTests, AWindowOpensInsideTheScreenOfItsPoint) {
    const Rect screen{0, 0, 1920, 1080};
    const Rect visible{0, 0, 1920, 1050};
    const std::vector<std::pair<Rect, Rect>> screens{{screen, visible}};
    const Size size{560, 436};

    const auto centred = ClipWindowGeometry::frameNear(size, {960, 540}, screens);
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->origin, (Point{680, 322}));

    const auto corner = ClipWindowGeometry::frameNear(size, {1915, 5}, screens);
    ASSERT_TRUE(corner);
    EXPECT_GE(corner->origin.x, visible.origin.x);
    EXPECT_GE(corner->origin.y, visible.origin.y);
    EXPECT_LE(corner->origin.x + corner->size.width, 1920);
    EXPECT_LE(corner->origin.y + corner->size.height, 1050);

    EXPECT_FALSE(ClipWindowGeometry::frameNear(size, {-500, 5000}, screens));
}

TEST(ClipWindowGeometryTests, TheTrimRowTakesOnlyWhatTheScreenHasLeft) {
    EXPECT_EQ(ClipWindowGeometry::trimGrowth(300, 350), 50);
    EXPECT_EQ(ClipWindowGeometry::trimGrowth(300, 1000), 108);
    EXPECT_EQ(ClipWindowGeometry::trimGrowth(400, 350), 0);
}

TEST(ClipOutputStatusTests, EachOutputSaysWhatItGives) {
    ClipDocument withSound = clip({1920, 1080}, 12.34, true);
    ClipDocument silentLong = clip({1920, 1080}, 45, false);
    ClipDocument interrupted = silentLong;
    interrupted.interrupted = true;
    const ClipExportOptions mp4{ClipFormat::mp4, 960};
    const ClipExportOptions gif960{ClipFormat::gif, 960};
    const ClipExportOptions gif640{ClipFormat::gif, 640};
    const auto lines = [](QStringList list) { return list.join(u'\n'); };

    EXPECT_EQ(ClipOutputStatus::guidance(withSound, mp4),
              lines({QStringLiteral("12.3s · 1920 × 1080"), L10n::clipMP4PreservesAudio(),
                     L10n::clipFileSizeVaries()}));
    EXPECT_EQ(ClipOutputStatus::guidance(withSound, gif960),
              lines({L10n::clipGIFWorkload(960, 540, 124), L10n::clipGIFRemovesAudio(),
                     L10n::clipFileSizeVaries()}));
    EXPECT_EQ(ClipOutputStatus::guidance(silentLong, gif640),
              lines({QStringLiteral("45.0s · 640 × 360"), L10n::clipGIFSilent(),
                     L10n::clipGIFTrimHelp()}));
    EXPECT_EQ(ClipOutputStatus::guidance(silentLong, mp4),
              lines({QStringLiteral("45.0s · 1920 × 1080"), L10n::clipFileSizeVaries()}));
    EXPECT_EQ(ClipOutputStatus::guidance(interrupted, mp4),
              lines({L10n::clipInterrupted(), QStringLiteral("45.0s · 1920 × 1080"),
                     L10n::clipFileSizeVaries()}));
    EXPECT_FALSE(ClipOutputStatus::guidance(withSound, {ClipFormat::gif, 800}));
}

TEST(ClipRangeTextTests, TypedSecondsAreOneNumberInTheFieldsLocale) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"3.5", 3.5},  {" 3.5 ", 3.5}, {"0", 0.0},         {"3.5 x", std::nullopt},
        {"-1", {}},    {"inf", {}},    {"", std::nullopt}, {"nan", std::nullopt},
        {"1e400", {}}, {"2,5", {}},    {"12.345", 12.345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ClipRangeText::seconds(QString::fromUtf8(c.text), english);
        ASSERT_EQ(read.hasValue(), c.seconds.has_value());
        if (c.seconds)
            EXPECT_DOUBLE_EQ(*read, *c.seconds);
        else
            EXPECT_EQ(read.error(), ClipFailure::invalid);
    }
}

TEST(ClipRangeTextTests, AGermanFieldReadsADecimalComma) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    std::setlocale(LC_NUMERIC, "C");
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto read = ClipRangeText::seconds(QStringLiteral("3,5"), german);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(*read, 3.5);
    EXPECT_EQ(ClipRangeText::format(3.5, german), QStringLiteral("3,5"));
}

TEST(ClipRangeTextTests, FieldsShowOneToThreeDecimals) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ClipRangeText::format(3, english), QStringLiteral("3.0"));
    EXPECT_EQ(ClipRangeText::format(1.23456, english), QStringLiteral("1.235"));
    EXPECT_EQ(ClipRangeText::format(0.5, english), QStringLiteral("0.5"));
}

TEST(ClipRangeTextTests, ARangeIsAtLeastOneFrameOrTheWholeShortClip) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* start;
        const char* end;
        double clip;
        bool accepted;
    } cases[] = {
        {"0.000", "0.033", 10, false}, {"0.000", "0.034", 10, true}, {"0", "0.02", 0.02, true},
        {"0", "0.01", 0.02, false},    {"5", "4", 10, false},        {"0", "10.5", 10, false},
        {"x", "4", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << "–" << c.end << " of " << c.clip);
        const auto range =
            ClipRangeText::range(QString::fromUtf8(c.start), QString::fromUtf8(c.end),
                                 ClipTime::fromSeconds(c.clip), english);
        EXPECT_EQ(range.hasValue(), c.accepted);
    }
}

TEST(ClipTrimTrackTests, TheHandlesOwnChecksHold) {
    const auto checks = ClipTrimTrack::runFunctionalChecks();
    ASSERT_EQ(checks.size(), 6u);
    for (const auto& [name, passed] : checks)
        EXPECT_TRUE(passed) << name;
}

TEST(ClipTrimTrackTests, AClipShorterThanAFrameKeepsItsWholeLength) {
    ClipTrimTrack track;
    track.setDuration(0.02);
    ASSERT_TRUE(track.setRange(0, 0.02));
    int reports = 0;
    track.onChange = [&](double, double, bool) { ++reports; };
    track.adjust(true, 0.01);
    track.adjust(false, 0.005);
    EXPECT_EQ(track.start(), 0);
    EXPECT_DOUBLE_EQ(track.end(), 0.02);
    EXPECT_EQ(reports, 2);
    track.adjust(true, std::nan(""));
    EXPECT_EQ(reports, 2);
}

TEST(ClipTrimTrackTests, RefusedRangesChangeNothing) {
    ClipTrimTrack track;
    track.setDuration(10);
    ASSERT_TRUE(track.setRange(2, 5));
    const std::pair<double, double> refused[] = {{3, 3},        {-1, 5}, {2, 11}, {std::nan(""), 5},
                                                 {2, INFINITY}, {6, 5}};
    for (const auto& [start, end] : refused) {
        EXPECT_FALSE(track.setRange(start, end));
        EXPECT_EQ(track.start(), 2);
        EXPECT_EQ(track.end(), 5);
    }
    track.setDuration(0);
    EXPECT_FALSE(track.setRange(0, 1));
}

class ClipPreviewTests : public ::testing::Test {
protected:
    ClipPreviewTests()
        : preview(std::make_unique<FakePreviewPlayer>(&window),
                  {.range = [this] { return range; },
                   .isVisible = [this] { return visible; },
                   .isKey = [this] { return key; },
                   .playhead = {}}) {}

    FakePreviewPlayer& player() { return static_cast<FakePreviewPlayer&>(preview.player()); }

    QWidget window;
    ClipRange range{ClipTime::fromSeconds(2), ClipTime::fromSeconds(5)};
    bool visible = true;
    bool key = true;
    ClipPreview preview;
};

TEST_F(ClipPreviewTests, PlaybackLoopsInsideTheRange) {
    const QUrl movie = QUrl::fromLocalFile(QStringLiteral("/clip.mp4"));
    EXPECT_TRUE(preview.enable(movie));
    EXPECT_FALSE(preview.enable(movie));
    EXPECT_EQ(player().sources.size(), 1u);
    player().seek(ClipTime::fromSeconds(2));
    preview.toggle();
    ASSERT_TRUE(player().playing);
    player().seeks.clear();
    for (const double t : {2.0, 3.0, 4.99})
        player().tick(t);
    EXPECT_TRUE(player().seeks.empty());
    player().tick(5.0);
    EXPECT_EQ(player().seeks, std::vector<double>{2.0});
    EXPECT_TRUE(player().playing);
}

TEST_F(ClipPreviewTests, PlayStartsInsideTheRange) {
    preview.enable(QUrl::fromLocalFile(QStringLiteral("/clip.mp4")));
    player().time = ClipTime::fromSeconds(7);
    preview.toggle();
    EXPECT_EQ(player().seeks, std::vector<double>{2.0});
    EXPECT_TRUE(player().playing);
    preview.toggle();
    EXPECT_FALSE(player().playing);

    player().seeks.clear();
    player().time = ClipTime::fromSeconds(3);
    preview.toggle();
    EXPECT_TRUE(player().seeks.empty());
    EXPECT_TRUE(player().playing);
}

TEST_F(ClipPreviewTests, NothingPlaysHiddenOrDisabled) {
    preview.toggle();
    EXPECT_FALSE(preview.wantsPlayback());
    preview.enable(QUrl::fromLocalFile(QStringLiteral("/clip.mp4")));
    visible = false;
    preview.toggle();
    EXPECT_FALSE(preview.wantsPlayback());
    EXPECT_FALSE(player().playing);
}

TEST_F(ClipPreviewTests, TheEndOfTheMovieRestartsOnlyAKeyWindow) {
    preview.enable(QUrl::fromLocalFile(QStringLiteral("/clip.mp4")));
    range.end = ClipTime::fromSeconds(10);
    preview.toggle();
    player().playing = false;
    player().seeks.clear();
    key = false;
    player().onEnd();
    EXPECT_FALSE(player().playing);
    EXPECT_TRUE(player().seeks.empty());
    key = true;
    player().onEnd();
    EXPECT_TRUE(player().playing);
    EXPECT_EQ(player().seeks, std::vector<double>{2.0});
}

} // namespace
} // namespace vistrel
