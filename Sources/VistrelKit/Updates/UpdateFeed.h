#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Updates/UpdateFailure.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace vistrel {

// One update as the feed describes it.
struct UpdateItem {
    QString version;
    qint64 build = 0;
    // The signed archive, HTTPS; empty for an update that only informs.
    QUrl archiveURL;
    qint64 length = 0;
    QByteArray signature;
    QString notes;
    // An update the program cannot install itself: the user is told, and installs it elsewhere.
    bool informationOnly = false;

    bool operator==(const UpdateItem&) const = default;
};

// The update feed, "update.json": {"version": 1, "update": {"version": "1.2", "build": 12,
// "archive": "https://…/vistrel-1.2.tar.gz", "length": 123, "signature": "<Base64>",
// "notes": "…", "informationOnly": false}}. The archive address may be relative to the feed's.
namespace UpdateFeed {

inline constexpr qint64 maximumFeedBytes = 64 * 1024;
inline constexpr qint64 maximumArchiveBytes = 512LL * 1024 * 1024;
inline constexpr int formatVersion = 1;

// The feed's update, checked whole; feedInvalid for anything malformed or of a newer format,
// insecureAddress for an archive that is not HTTPS.
Result<UpdateItem, UpdateFailure> parse(const QByteArray& bytes, const QUrl& feedURL);

// The update when it is newer than the running build, else none.
std::optional<UpdateItem> newerThan(const UpdateItem& item, qint64 runningBuild);

} // namespace UpdateFeed

} // namespace vistrel
