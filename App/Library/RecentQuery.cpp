#include "App/Library/RecentQuery.h"

#include <QRegularExpression>

namespace vistrel {

QString RecentQuery::indexQuery() const {
    QString query = text;
    if (media == Media::images)
        query += QStringLiteral(" type:image");
    else if (media == Media::clips)
        query += QStringLiteral(" type:clip");
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const QString& word : tags.split(whitespace, Qt::SkipEmptyParts))
        query += QStringLiteral(" tag:") + word;
    return query;
}

std::optional<QDateTime> RecentQuery::dateBound(const QDateTime& now) const {
    const QDate today = now.toLocalTime().date();
    switch (dates) {
    case Dates::today:
        return today.startOfDay();
    case Dates::lastWeek:
        // Today and the six days before it.
        return today.addDays(-6).startOfDay();
    case Dates::all:
        break;
    }
    return std::nullopt;
}

std::vector<RecentItem> filteredRows(const std::vector<RecentItem>& all, const RecentQuery& query,
                                     const std::optional<QSet<QString>>& hits,
                                     const QDateTime& now) {
    const std::optional<QDateTime> bound = query.dateBound(now);
    std::vector<RecentItem> rows;
    for (const RecentItem& item : all) {
        if (bound && item.modifiedAt() < *bound)
            continue;
        const bool trashed = item.trashedAt().has_value();
        if ((query.segment == RecentQuery::Segment::trash) != trashed)
            continue;
        if (query.segment == RecentQuery::Segment::kept && !item.isKept())
            continue;
        if (hits && !hits->contains(item.key()))
            continue;
        rows.push_back(item);
    }
    return rows;
}

} // namespace vistrel
