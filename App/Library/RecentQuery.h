#pragma once

#include "App/Library/RecentItem.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vistrel {

// What the library window's controls ask of the rows: the segment, the media and date pop-ups,
// the tag field and the search field. Text, media and tags are answered by the search index;
// the segment and the date are tested on the rows.
struct RecentQuery {
    enum class Segment { recents, kept, trash };
    enum class Media { all, images, clips };
    enum class Dates { all, today, lastWeek };

    QString text;
    QString tags;
    Segment segment = Segment::recents;
    Media media = Media::all;
    Dates dates = Dates::all;

    // The index query: the text as typed, then " type:…" and one " tag:<word>" per word of the
    // tag field. Blank after trimming means the index is not asked.
    QString indexQuery() const;
    // The first moment a row must be modified at, in the user's time zone.
    std::optional<QDateTime> dateBound(const QDateTime& now) const;
};

// The rows of `all`, in their order, that pass the segment and the date bound and, when there
// are hits, whose key is among them.
std::vector<RecentItem> filteredRows(const std::vector<RecentItem>& all, const RecentQuery& query,
                                     const std::optional<QSet<QString>>& hits,
                                     const QDateTime& now);

} // namespace vistrel
