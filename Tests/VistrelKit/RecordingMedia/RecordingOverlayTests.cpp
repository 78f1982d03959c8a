#include "VistrelKit/RecordingMedia/RecordingOverlay.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel {
namespace {

using Shortcut = RecordingOverlay::Shortcut;

QImage blackFrame(int width = 400, int height = 300, QImage::Format format = QImage::Format_RGB32) {
    QImage frame(width, height, format);
    frame.fill(Qt::black);
    return frame;
}

// How far right of (x, y) the ring's stroke is brightest along the row.
int ringRadiusAlongRow(const QImage& image, int x, int y) {
    int best = 0;
    int brightest = -1;
    for (int dx = 0; x + dx < image.width(); ++dx) {
        const int red = qRed(image.pixel(x + dx, y));
        if (red > brightest) {
            brightest = red;
            best = dx;
        }
    }
    return best;
}

TEST(RecordingOverlayTests, ARingHalfwayThroughItsLifeIsTwentyTwoPixelsAtHalfStrength) {
    RecordingOverlay overlay;
    overlay.click(0.5, 0.5, 10.0);
    const QImage out = overlay.render(blackFrame(), 10.275);
    // Centre (200, 150) in image rows: y-up 0.5 of 300 is row 150 either way.
    EXPECT_NEAR(ringRadiusAlongRow(out, 200, 150), 22, 1);
    const QColor stroke = out.pixelColor(200 + 22, 150);
    EXPECT_NEAR(stroke.redF(), 0.5, 0.06);
    EXPECT_NEAR(stroke.greenF(), 0.78 * 0.5, 0.06);
    EXPECT_NEAR(stroke.blueF(), 0.16 * 0.5, 0.06);
}

TEST(RecordingOverlayTests, ClicksAreNormalisedUpwardsAndOnlyInsideTheArea) {
    RecordingOverlay overlay;
    const struct {
        double x, y, time;
        bool kept;
    } cases[] = {
        {0, 0, 1, true},
        {1, 1, 1, true},
        {-0.01, 0.5, 1, false},
        {0.5, 1.01, 1, false},
        {0.5, 0.5, std::numeric_limits<double>::infinity(), false},
        {std::nan(""), 0.5, 1, false},
    };
    for (const auto& c : cases)
        overlay.click(c.x, c.y, c.time);
    EXPECT_EQ(overlay.retainedEventCount(), 2);

    // A click near the bottom of the area shows near the bottom of the image.
    RecordingOverlay bottom;
    bottom.click(0.5, 0.1, 5);
    const QImage out = bottom.render(blackFrame(), 5);
    EXPECT_GT(qRed(out.pixel(200 + 12, 270)), 100);
    EXPECT_EQ(qRed(out.pixel(200 + 12, 30)), 0);
}

TEST(RecordingOverlayTests, SeventeenClicksKeepTheNewestSixteen) {
    RecordingOverlay overlay;
    for (int i = 0; i < 17; ++i)
        overlay.click(i / 16.0, 0.5, 1.0 + i * 0.01);
    const auto clicks = overlay.clicks();
    ASSERT_EQ(clicks.size(), 16u);
    EXPECT_DOUBLE_EQ(clicks.front().x, 1 / 16.0);
    EXPECT_DOUBLE_EQ(clicks.back().x, 1.0);
}

TEST(RecordingOverlayTests, EventsArePrunedByAgeAndALaterClickWaitsForItsFrame) {
    RecordingOverlay overlay;
    overlay.click(0.5, 0.5, 2.0);
    overlay.key(Shortcut::copy, 2.0);
    // A frame grabbed before the click reaches the writer after it: it shows nothing and the
    // click stays for the next frame.
    const QImage earlier = blackFrame();
    const QImage passed = overlay.render(earlier, 1.99);
    EXPECT_EQ(passed.constBits(), earlier.constBits());
    EXPECT_EQ(overlay.retainedEventCount(), 2);
    EXPECT_GT(qRed(overlay.render(blackFrame(), 2.02).pixel(200 + 12, 150)), 100);
    // The ring goes after 0.55 s, the badge after 1.2 s.
    overlay.render(blackFrame(), 2.6);
    EXPECT_EQ(overlay.retainedEventCount(), 1);
    overlay.render(blackFrame(), 3.3);
    EXPECT_EQ(overlay.retainedEventCount(), 0);
}

TEST(RecordingOverlayTests, FramesWithNothingToDrawOrUnsupportedPassUnchangedWithoutAllocation) {
    RecordingOverlay overlay;
    const QImage frame = blackFrame();
    EXPECT_EQ(overlay.render(frame, 1).constBits(), frame.constBits());
    EXPECT_EQ(overlay.poolAllocations(), 0);

    overlay.click(0.5, 0.5, 1);
    const QImage wide = blackFrame(3841, 4);
    const QImage rgb888 = blackFrame(64, 64, QImage::Format_RGB888);
    EXPECT_EQ(overlay.render(wide, 1).constBits(), wide.constBits());
    EXPECT_EQ(overlay.render(rgb888, 1).constBits(), rgb888.constBits());
    EXPECT_EQ(overlay.poolAllocations(), 0);

    // Paused, nothing is recorded or drawn.
    overlay.clear(true);
    overlay.click(0.5, 0.5, 1);
    overlay.key(Shortcut::undo, 1);
    EXPECT_EQ(overlay.retainedEventCount(), 0);
    overlay.clear(false);
    overlay.click(0.5, 0.5, 1);
    EXPECT_EQ(overlay.retainedEventCount(), 1);
}

TEST(RecordingOverlayTests, PooledFramesAreReusedAndAWriterThatFallsBehindGetsThemUndecorated) {
    RecordingOverlay overlay;
    overlay.click(0.5, 0.5, 1);
    std::vector<QImage> held;
    for (int i = 0; i < RecordingOverlay::poolLimit; ++i)
        held.push_back(overlay.render(blackFrame(), 1));
    const QImage frame = blackFrame();
    EXPECT_EQ(overlay.render(frame, 1).constBits(), frame.constBits());
    EXPECT_EQ(overlay.poolAllocations(), RecordingOverlay::poolLimit);
    held.clear();
    for (int i = 0; i < 10; ++i)
        (void)overlay.render(blackFrame(), 1);
    EXPECT_EQ(overlay.poolAllocations(), RecordingOverlay::poolLimit);
}

TEST(RecordingOverlayTests, ALongBadgeKeepsItsLeftEdgeAtEightPixels) {
    RecordingOverlay overlay;
    overlay.key(Shortcut::redo, 1);
    const QImage narrow = overlay.render(blackFrame(120, 100), 1);
    int left = -1;
    for (int x = 0; x < narrow.width() && left < 0; ++x)
        if (qRed(narrow.pixel(x, 100 - 20 - 24)) > 5)
            left = x;
    EXPECT_EQ(left, 8);

    // A second shortcut replaces the badge at once.
    overlay.key(Shortcut::copy, 1.1);
    EXPECT_EQ(overlay.retainedEventCount(), 1);
}

// Rings of three ages and a badge over a mid-grey frame, kept as
// recording-overlay-rings-and-badge.png for a look.
TEST(RecordingOverlayTests, RingsAndABadgeAreDrawnTogether) {
    RecordingOverlay overlay;
    overlay.click(0.25, 0.6, 10.0);
    overlay.click(0.5, 0.5, 10.2);
    overlay.click(0.75, 0.4, 10.4);
    overlay.key(Shortcut::redo, 10.3);
    QImage frame(960, 540, QImage::Format_RGB32);
    frame.fill(qRgb(90, 96, 104));
    const QImage out = overlay.render(frame, 10.45);
    out.save(QStringLiteral("recording-overlay-rings-and-badge.png"));
    // Each ring's stroke, however faded, is warmer than the grey, and the badge darkens the
    // bottom centre.
    for (const auto& [x, y] : {std::pair{0.25, 0.6}, {0.5, 0.5}, {0.75, 0.4}}) {
        const int column = int(x * 960), row = int((1 - y) * 540);
        const QRgb stroke = out.pixel(column + ringRadiusAlongRow(out, column, row), row);
        EXPECT_GT(qRed(stroke), 110);
        EXPECT_LT(qBlue(stroke), 100);
    }
    EXPECT_LT(qRed(out.pixel(480 - 40, 540 - 20 - 4)), 40);
}

TEST(RecordingOverlayTests, ShortcutsKeepTheirStoredNamesAndShowTheLinuxChord) {
    const struct {
        Shortcut shortcut;
        const char* raw;
        const char* badge;
    } cases[] = {
        {Shortcut::copy, "⌘C", "Ctrl+C"}, {Shortcut::redo, "⇧⌘Z", "Ctrl+Shift+Z"},
        {Shortcut::escape, "Esc", "Esc"}, {Shortcut::enter, "↵", "↵"},
        {Shortcut::left, "←", "←"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(RecordingOverlay::rawValue(c.shortcut), c.raw);
        EXPECT_EQ(RecordingOverlay::fromRawValue(c.raw), c.shortcut);
        EXPECT_EQ(RecordingOverlay::badgeText(c.shortcut), QString::fromUtf8(c.badge));
    }
    EXPECT_EQ(RecordingOverlay::fromRawValue("Ctrl+C"), std::nullopt);
}

} // namespace
} // namespace vistrel
