#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vistrel {

// The kind of a library item, stored and coded as "image" or "clip".
enum class LibraryMediaKind { image, clip };

QString rawValue(LibraryMediaKind kind);
std::optional<LibraryMediaKind> libraryMediaKind(QStringView rawValue);

// One shot or clip as the search index takes it.
struct LibrarySearchRecord {
    QUuid id;
    LibraryMediaKind kind = LibraryMediaKind::image;
    QString title;
    QDateTime modifiedAt;
    QDateTime createdAt;
    QStringList tags;
    // The recognised text of a shot; empty for clips.
    QString body;

    bool operator==(const LibrarySearchRecord&) const = default;
};

// One search result.
struct LibrarySearchHit {
    QUuid id;
    LibraryMediaKind kind = LibraryMediaKind::image;

    bool operator==(const LibrarySearchHit&) const = default;
};

} // namespace vistrel
