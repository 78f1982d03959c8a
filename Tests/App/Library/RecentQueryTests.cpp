#include "App/Library/RecentQuery.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

RecentItem shotAt(const QDateTime& modifiedAt, bool kept = false, bool trashed = false) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), QStringLiteral("s"), {4, 3});
    document.modifiedAt = modifiedAt;
    document.kept = kept;
    if (trashed)
        document.trashedAt = modifiedAt;
    return RecentItem(document);
}

TEST(RecentQueryTests, IndexQueryAppendsTypeAndTagTokens) {
    const struct {
        RecentQuery query;
        QString expected;
    } cases[] = {
        {{.media = RecentQuery::Media::clips}, QStringLiteral(" type:clip")},
        {{.tags = QStringLiteral("a  b")}, QStringLiteral(" tag:a tag:b")},
        {{.text = QStringLiteral("cafe"), .media = RecentQuery::Media::images},
         QStringLiteral("cafe type:image")},
        {{.text = QStringLiteral("50% o_k \"x\""), .tags = QStringLiteral("\n w\t")},
         QStringLiteral("50% o_k \"x\" tag:w")},
        {{.text = QStringLiteral(" \n ")}, QStringLiteral(" \n ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.query.indexQuery(), c.expected);
    }
}

TEST(RecentQueryTests, TodayStartsAtTheFirstInstantOfTheLocalDay) {
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 30));
    const QDateTime dayStart = QDate(2026, 12, 17).startOfDay();
    const std::vector<RecentItem> rows = {shotAt(dayStart), shotAt(dayStart.addMSecs(-1))};
    const auto visible = filteredRows(rows, {.dates = RecentQuery::Dates::today}, {}, now);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible.front(), rows.front());
}

TEST(RecentQueryTests, LastWeekOnAMondayStartsAtThePreviousTuesday) {
    const QDateTime monday(QDate(2026, 12, 14), QTime(9, 0));
    ASSERT_EQ(monday.date().dayOfWeek(), Qt::Monday);
    const RecentQuery query{.dates = RecentQuery::Dates::lastWeek};
    EXPECT_EQ(query.dateBound(monday), QDate(2026, 12, 8).startOfDay());
    EXPECT_EQ(QDate(2026, 12, 8).dayOfWeek(), Qt::Tuesday);
}

TEST(RecentQueryTests, SegmentsSplitTrashFromKeptAndRecents) {
    const QDateTime now = QDateTime::currentDateTime();
    const std::vector<RecentItem> rows = {shotAt(now, true, true), shotAt(now, true), shotAt(now)};
    const auto keys = [&](RecentQuery::Segment segment) {
        std::vector<QUuid> ids;
        for (const RecentItem& item : filteredRows(rows, {.segment = segment}, {}, now))
            ids.push_back(item.id());
        return ids;
    };
    EXPECT_EQ(keys(RecentQuery::Segment::trash), std::vector<QUuid>{rows[0].id()});
    EXPECT_EQ(keys(RecentQuery::Segment::kept), std::vector<QUuid>{rows[1].id()});
    EXPECT_EQ(keys(RecentQuery::Segment::recents),
              (std::vector<QUuid>{rows[1].id(), rows[2].id()}));
}

TEST(RecentQueryTests, HitsDecideMembershipAndTheListingDecidesOrder) {
    const QDateTime now = QDateTime::currentDateTime();
    const std::vector<RecentItem> rows = {shotAt(now), shotAt(now.addSecs(-1)),
                                          shotAt(now.addSecs(-2))};
    const QSet<QString> hits = {rows[2].key(), rows[0].key(),
                                recentKey(LibraryMediaKind::image, QUuid::createUuid())};
    const auto visible = filteredRows(rows, {}, hits, now);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0], rows[0]);
    EXPECT_EQ(visible[1], rows[2]);
}

} // namespace
} // namespace vistrel
