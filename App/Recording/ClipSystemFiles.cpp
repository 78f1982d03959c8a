#include "App/Recording/ClipSystemFiles.h"

#include "App/Recording/ClipLifecycleErrors.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel {

namespace {

// A marker holds a handful of short fields.
constexpr qint64 markerReadLimit = 64 * 1024;

} // namespace

QString ClipSystemFiles::cancelledMarkerPath(const QString& stagingPath) {
    return stagingPath + QStringLiteral(".cancelled");
}

QString ClipSystemFiles::quarantineMarkerPath(const QString& stagingPath) {
    return stagingPath + QStringLiteral(".quarantine.json");
}

void ClipSystemFiles::mark(const QString& stagingPath, bool cancelled, const Json& state) {
    const QString folder = QFileInfo(stagingPath).absolutePath();
    if (!QDir().mkpath(folder))
        throw ClipFileError(FileError::current(FileFailure::writeFailed, folder));
    const QString markerPath =
        cancelled ? cancelledMarkerPath(stagingPath) : quarantineMarkerPath(stagingPath);
    const auto bytes = JsonText::serialize(state);
    if (!bytes)
        throw ClipFileError(FileError{FileFailure::writeFailed, markerPath, 0});
    if (const auto written = FileIO::writeAtomically(markerPath, *bytes); !written)
        throw ClipFileError(written.error());
    m_ownedMarkers[markerPath] = *bytes;
}

void ClipSystemFiles::removeClosed(const QString& stagingPath) {
    if (QFileInfo::exists(stagingPath) || QFileInfo(stagingPath).isSymLink())
        if (const auto removed = FileIO::removeFile(stagingPath); !removed)
            throw ClipFileError(removed.error());
    removeOwnedMarker(cancelledMarkerPath(stagingPath));
    removeOwnedMarker(quarantineMarkerPath(stagingPath));
}

void ClipSystemFiles::removeOwnedMarker(const QString& markerPath) {
    const auto owned = m_ownedMarkers.find(markerPath);
    if (owned == m_ownedMarkers.end())
        return;
    const auto bytes = FileIO::readBounded(markerPath, markerReadLimit);
    if (!bytes || *bytes != owned->second)
        return;
    if (const auto removed = FileIO::removeFile(markerPath); !removed)
        throw ClipFileError(removed.error());
    m_ownedMarkers.erase(owned);
}

} // namespace vistrel
