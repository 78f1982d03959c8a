#include "App/Library/RecentItem.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vistrel {
namespace {

ShotDocument shot(const QString& title) {
    return ShotDocument::make(QUuid::createUuid(), title, {400, 300});
}

ClipDocument clip(const QString& title, ClipTime start, ClipTime end) {
    ClipDocument document = ClipDocument::created({.id = QUuid::createUuid(),
                                                   .title = title,
                                                   .pixelSize = {1920, 1080},
                                                   .duration = {7200, 600},
                                                   .sourceDigest = QString(64, QLatin1Char('a'))});
    document.range = {start, end};
    return document;
}

TEST(RecentItemTests, RowTitlesCarryStarTriangleAndTags) {
    ShotDocument kept = shot(QStringLiteral("t"));
    kept.kept = true;
    const struct {
        RecentItem item;
        QStringList tags;
        QString expected;
    } cases[] = {
        {RecentItem(kept), {"a", "b"}, QStringLiteral("\u2605 t \u00B7 #a #b")},
        {RecentItem(shot(QString())), {}, QString()},
        {RecentItem(clip(QString(), {0, 600}, {600, 600})), {}, QStringLiteral("\u25B6 ")},
        {RecentItem(clip(QStringLiteral("c"), {0, 600}, {600, 600})),
         {},
         QStringLiteral("\u25B6 c")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(recentRowTitle(c.item, c.tags), c.expected);
    }
}

TEST(RecentItemTests, ShotSizeShowsTheCropInWholePixels) {
    ShotDocument cropped = shot(QStringLiteral("crop"));
    EXPECT_EQ(recentShotSize(cropped), QStringLiteral("400 \u00D7 300"));
    cropped.edits.crop = PixelRect{3, 4, 100.7, 50.2};
    EXPECT_EQ(recentShotSize(cropped), QStringLiteral("100 \u00D7 50"));
}

TEST(RecentItemTests, ClipDetailUsesTheTrimmedRangeWithAFullStopUnderEveryLocale) {
    const ClipDocument document = clip(QStringLiteral("c"), {600, 600}, {1200, 600});
    const QString expected = QStringLiteral("1.0s \u00B7 1920 \u00D7 1080");
    EXPECT_EQ(recentClipDetail(document), expected);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not generated";
    EXPECT_EQ(recentClipDetail(document), expected);
    EXPECT_EQ(recentClipDetail(clip(QString(), {2, 1}, {2, 1})).left(4), QStringLiteral("0.0s"));
    std::setlocale(LC_ALL, "C");
}

TEST(RecentItemTests, EqualityComparesKindAndWholeManifest) {
    const ShotDocument document = shot(QStringLiteral("s"));
    ShotDocument revised = document;
    ++revised.revision;
    EXPECT_EQ(RecentItem(document), RecentItem(document));
    EXPECT_NE(RecentItem(document), RecentItem(revised));
    ClipDocument sameID = clip(QStringLiteral("s"), {0, 1}, {1, 1});
    sameID.id = document.id;
    EXPECT_NE(RecentItem(document), RecentItem(sameID));
    EXPECT_EQ(RecentItem(sameID).key(),
              QStringLiteral("clip:") + document.id.toString(QUuid::WithoutBraces).toUpper());
}

} // namespace
} // namespace vistrel
