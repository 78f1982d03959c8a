#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/SystemColors.h"
#include "App/Kit/Controls/CaptureReadinessPresentation.h"
#include "App/Kit/Controls/CaptureStatusBanner.h"
#include "App/Kit/Controls/CaptureStatusChip.h"
#include "App/Kit/Motion/PresentationLayer.h"

#include "VistrelKit/Localisation/L10n.h"

#include "KitFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace vistrel {
namespace {

// What the view draws itself, over nothing.
QImage drawn(QWidget& view) {
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

using CaptureStatusChipTest = KitTest;
using CaptureStatusBannerTest = KitTest;

TEST_F(CaptureStatusChipTest, AChangeOfStatePulsesOnceAndTheFirstUpdateNever) {
    CaptureStatusChip chip;
    chip.update(ReplacementRowStatus::ready);
    EXPECT_FALSE(chip.layer().hasAnimation(CaptureStatusChip::pulseKey));
    EXPECT_EQ(chip.status(), ReplacementRowStatus::ready);

    chip.update(ReplacementRowStatus::conflict);
    const PresentationAnimation* pulse = chip.layer().animation(CaptureStatusChip::pulseKey);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->keyPath, LayerKey::transform);
    EXPECT_EQ(pulse->values, (std::vector<double>{0.94, 1}));
    EXPECT_EQ(pulse->timing, LayerTiming::spring(1, 240, 20));
    // Long enough for the spring to come to rest, not a moment longer than a second.
    EXPECT_GT(pulse->duration, 0.5);
    EXPECT_LT(pulse->duration, 1.0);
    EXPECT_NEAR(pulse->timing.progress(pulse->duration, pulse->duration), 1, 1e-3);

    // The same state again leaves the running pulse as it is.
    const double begin = pulse->beginTime;
    chip.update(ReplacementRowStatus::conflict);
    ASSERT_NE(chip.layer().animation(CaptureStatusChip::pulseKey), nullptr);
    EXPECT_EQ(chip.layer().animation(CaptureStatusChip::pulseKey)->beginTime, begin);
}

TEST_F(CaptureStatusChipTest, ReducedMotionAddsNoPulseAndStopsARunningOne) {
    CaptureStatusChip chip;
    chip.update(ReplacementRowStatus::ready);
    chip.update(ReplacementRowStatus::systemOwned);
    ASSERT_TRUE(chip.layer().hasAnimation(CaptureStatusChip::pulseKey));

    setOptions({.reduceMotion = true});
    chip.update(ReplacementRowStatus::systemOwned);
    EXPECT_FALSE(chip.layer().hasAnimation(CaptureStatusChip::pulseKey));
    chip.update(ReplacementRowStatus::ready);
    EXPECT_FALSE(chip.layer().hasAnimation(CaptureStatusChip::pulseKey));
}

TEST_F(CaptureStatusChipTest, EachStateHasItsTextAndColour) {
    const struct {
        ReplacementRowStatus status;
        QString text;
        const ChromeColor& color;
    } cases[] = {
        {ReplacementRowStatus::systemOwned, L10n::keyStatusSystem(), SystemColors::orange()},
        {ReplacementRowStatus::ready, L10n::keyStatusReady(), SystemColors::green()},
        {ReplacementRowStatus::unknown, L10n::keyStatusUnknown(), Chrome::secondary()},
        {ReplacementRowStatus::conflict, L10n::keyStatusConflict(), SystemColors::orange()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CaptureStatusChip chip;
        chip.update(c.status);
        EXPECT_EQ(chip.text(), c.text);
        EXPECT_EQ(CaptureStatusChip::color(c.status).name(), c.color.name());
    }
}

// The chip keeps its text whole: as wide as the text rounded up, plus 12.
TEST_F(CaptureStatusChipTest, TheWidthFollowsTheText) {
    CaptureStatusChip chip;
    for (const ReplacementRowStatus status :
         {ReplacementRowStatus::ready, ReplacementRowStatus::systemOwned,
          ReplacementRowStatus::unknown, ReplacementRowStatus::conflict}) {
        chip.update(status);
        const QFontMetricsF metrics(chip.font());
        EXPECT_EQ(chip.sizeHint().width(),
                  int(std::ceil(metrics.horizontalAdvance(chip.text()))) + 12);
        EXPECT_EQ(chip.sizeHint().height(), int(std::ceil(metrics.height())) + 6);
    }
    EXPECT_EQ(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

TEST_F(CaptureStatusChipTest, AnUnknownChipIsSecondaryOnATintOfItself) {
    CaptureStatusChip chip;
    chip.update(ReplacementRowStatus::unknown);
    chip.resize(chip.sizeHint());
    const QImage picture = drawn(chip);
    QColor tint = Chrome::secondary().resolved();
    tint.setAlphaF(0.1);
    // A corner of the pill away from the text and its rounding: the tint over nothing.
    const QColor fill = picture.pixelColor(picture.width() / 2, 1);
    EXPECT_NEAR(fill.alphaF(), 0.1, 0.02);
    EXPECT_NEAR(fill.redF(), tint.redF(), 0.05);
}

TEST_F(CaptureStatusBannerTest, ItIsAlways200By36AndClickableOnlyWithoutPermission) {
    CaptureStatusBanner banner;
    QSignalSpy clicks(&banner, &QAbstractButton::clicked);
    const QString titles[] = {QStringLiteral("Ready"),
                              QString(300, QLatin1Char('W')) + QStringLiteral(" and more")};
    for (const QString& title : titles) {
        for (const bool needsPermission : {false, true}) {
            banner.update({title, SystemColors::orange().resolved(), needsPermission, true});
            EXPECT_EQ(banner.sizeHint(), QSize(200, 36));
            EXPECT_EQ(banner.accessibleName(), title);
            EXPECT_EQ(banner.isEnabled(), needsPermission);
            EXPECT_EQ(banner.dotColor(), SystemColors::orange().resolved());
        }
    }
    banner.resize(banner.sizeHint());
    banner.update({L10n::captureStatusReady(), SystemColors::green().resolved(), false, false});
    QTest::mouseClick(&banner, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    banner.update(
        {L10n::captureStatusPermission(), SystemColors::orange().resolved(), true, false});
    QTest::mouseClick(&banner, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// One line however long the title: nothing is drawn below the line's band.
TEST_F(CaptureStatusBannerTest, ALongTitleIsCutNotWrapped) {
    CaptureStatusBanner banner;
    banner.update({QString(40, QLatin1Char('M')), SystemColors::green().resolved(), false, false});
    banner.resize(banner.sizeHint());
    const QImage picture = drawn(banner);
    const QFontMetricsF metrics(banner.font());
    const int bandBottom = int(std::ceil(18 + metrics.height() / 2)) + 1;
    bool inkBelow = false;
    for (int y = bandBottom; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inkBelow = inkBelow || qAlpha(picture.pixel(x, y)) > 0;
    EXPECT_FALSE(inkBelow);
    // The text reaches the right edge: it is cut there.
    bool inkAtEdge = false;
    for (int y = 0; y < picture.height(); ++y)
        inkAtEdge = inkAtEdge || qAlpha(picture.pixel(picture.width() - 1, y)) > 0;
    EXPECT_TRUE(inkAtEdge);
}

} // namespace
} // namespace vistrel
