#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

namespace vistrel {

// The PNG a drag-out offers, written ahead into the drag folder (Linux has no file promises).
struct ShotDragItem {
    QUrl url;
    QByteArray png;
};

// The per-user drag folder "Vistrel-ShotDrags": one folder per drag named by a UUID, removed
// by the first write or launch more than ten minutes later. /tmp is shared, so the folder
// lives under XDG_RUNTIME_DIR when there is one, else it is made 0700 and refused unless it is
// a real folder owned by this user; files are 0600.
class ShotDragFiles {
public:
    static constexpr qint64 lifetimeSeconds = 600;

    // The production root: "$XDG_RUNTIME_DIR/Vistrel-ShotDrags", else
    // "<temp>/Vistrel-ShotDrags-<uid>".
    static QString defaultRoot();

    explicit ShotDragFiles(QString root = defaultRoot());

    const QString& root() const { return m_root; }

    Result<ShotDragItem, FileError> write(const QString& fileName, const QByteArray& png,
                                          const QDateTime& now);
    // A new empty folder of one drag, for a file its caller writes itself.
    Result<QString, FileError> makeFolder(const QDateTime& now);
    Result<void, FileError> purge(const QDateTime& now);

private:
    Result<void, FileError> ensurePrivateRoot() const;
    Result<void, FileError> purgeLocked(const QDateTime& now);

    QString m_root;
};

} // namespace vistrel
