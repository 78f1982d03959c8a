#include "VistrelKit/Guides/GuideDrafts.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel {

QString GuideDrafts::fileName(const QUuid& guideID) {
    return guideID.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".captureguide");
}

bool GuideDrafts::keepsIdentity(const QString& packagePath, const QString& guidesRoot,
                                const QUuid& guideID) {
    if (guideID.isNull() || guidesRoot.isEmpty())
        return false;
    const QFileInfo package(QDir::cleanPath(QDir(packagePath).absolutePath()));
    const QString root = QDir::cleanPath(QDir(guidesRoot).absolutePath());
    return package.absolutePath() == root && package.fileName() == fileName(guideID);
}

} // namespace vistrel
