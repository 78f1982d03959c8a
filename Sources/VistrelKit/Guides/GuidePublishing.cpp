#include "VistrelKit/Guides/GuidePublishing.h"

#include "VistrelKit/Foundation/FolderHandle.h"

#include <QFileInfo>
#include <QUuid>

#include <cerrno>

namespace vistrel {

namespace {

QString guideBackupPath(const QString& destination) {
    const QFileInfo info(destination);
    return info.absolutePath() + QStringLiteral("/.Vistrel-guide-backup-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') +
           info.suffix();
}

} // namespace

Result<std::optional<QString>, GuidePackageError>
GuidePublishing::publish(StagedFolder& staged, const ReplacementCheck& replaceable) {
    auto published = staged.publish();
    if (published)
        return std::optional<QString>();
    if (published.error().code != EEXIST)
        return failure(GuidePackageError(published.error()));
    // Decided by what lies there now, whatever was there when the work began.
    if (replaceable)
        if (auto allowed = replaceable(staged.destination()); !allowed)
            return failure(allowed.error());
    const QString backup = guideBackupPath(staged.destination());
    if (auto replaced = staged.replace(backup); !replaced)
        return failure(GuidePackageError(replaced.error()));
    return std::optional<QString>(backup);
}

void GuidePublishing::removeBackup(const QString& backup) {
    const QFileInfo info(backup);
    if (auto parent = FolderHandle::open(info.absolutePath()))
        (void)(info.isDir() ? parent->removeTree(info.fileName())
                            : parent->remove(info.fileName()));
}

} // namespace vistrel
