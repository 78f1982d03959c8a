#pragma once

#include "App/Recording/ClipLifecycleFiles.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace vistrel {

// Markers on disk: one compact JSON object with sorted keys, written atomically. It remembers
// the exact bytes it wrote, so a marker someone rewrote since is never removed.
class ClipSystemFiles final : public ClipLifecycleFiles {
public:
    static QString cancelledMarkerPath(const QString& stagingPath);
    static QString quarantineMarkerPath(const QString& stagingPath);

    void mark(const QString& stagingPath, bool cancelled, const Json& state) override;
    void removeClosed(const QString& stagingPath) override;

private:
    void removeOwnedMarker(const QString& markerPath);

    std::map<QString, QByteArray> m_ownedMarkers;
};

} // namespace vistrel
