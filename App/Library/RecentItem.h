#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Library/LibrarySearchRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

namespace vistrel {

// One row of the library window: a stored shot or a stored clip, as its manifest was when it
// was listed. Two items are equal only when their manifests are equal field by field, so a
// row whose shot changed since a thumbnail was asked for is no longer the same row.
class RecentItem {
public:
    explicit RecentItem(ShotDocument shot)
        : m_document(std::move(shot)) {}
    explicit RecentItem(ClipDocument clip)
        : m_document(std::move(clip)) {}

    const ShotDocument* shot() const { return std::get_if<ShotDocument>(&m_document); }
    const ClipDocument* clip() const { return std::get_if<ClipDocument>(&m_document); }
    LibraryMediaKind kind() const {
        return clip() ? LibraryMediaKind::clip : LibraryMediaKind::image;
    }

    QUuid id() const;
    QDateTime modifiedAt() const;
    bool isKept() const;
    std::optional<QDateTime> trashedAt() const;

    // A shot's stored title as it is; a clip's behind "▶ ".
    QString title() const;
    // A shot's rendered size; a clip's trimmed length and pixel size.
    QString dimensions() const;
    // "image:<UUID>" or "clip:<UUID>", the key search hits are matched by.
    QString key() const;

    bool operator==(const RecentItem&) const = default;

private:
    std::variant<ShotDocument, ClipDocument> m_document;
};

QString recentKey(LibraryMediaKind kind, const QUuid& id);

// The text a row shows: "★ " for a kept item, the title, then " · #a #b" for its tags.
QString recentRowTitle(const RecentItem& item, const QStringList& tags);
// A shot's size in its cell: the crop when there is one, else the pixel size, whole pixels.
QString recentShotSize(const ShotDocument& shot);
// A clip's detail: the trimmed length to a tenth of a second, always with a full stop, and
// the pixel size.
QString recentClipDetail(const ClipDocument& clip);

} // namespace vistrel
