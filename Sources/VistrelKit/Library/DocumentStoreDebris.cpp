// What a process killed in the middle of a store leaves in the library, cleared at launch.

#include "VistrelKit/Library/DocumentStore.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>

namespace vistrel {

namespace {

const QStringList manifestNames{QStringLiteral("document.json"),
                                QStringLiteral("document.previous.json")};

bool isTemporary(const QString& name) {
    return FileIO::isTemporaryName(name) || name.startsWith(QStringLiteral(".stage-")) ||
           name.startsWith(QStringLiteral(".project-import-"));
}

// Removes the temporaries older than `before` among the folder's entries; returns how many.
int removeTemporaries(const FolderHandle& folder, const QDateTime& before) {
    checkCancellation();
    return folder.removeOlderThan(before, isTemporary);
}

// The pixel size of a PNG that decodes whole, within the image limits.
std::optional<PixelSize> wholeImageSize(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || !ImageAsset::isWithinLimits({size.width(), size.height()}))
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return std::nullopt;
    return PixelSize{size.width(), size.height()};
}

} // namespace

Task<DocumentStore::StoreResult<DocumentStore::DebrisCleared>> DocumentStore::clearDebris() {
    co_await resumeOn(m_executor);
    co_return clearDebrisNow(m_openedAt);
}

DocumentStore::StoreResult<DocumentStore::DebrisCleared>
DocumentStore::clearDebrisNow(const QDateTime& before) {
    VISTREL_TRY(const FolderHandle rootFolder, FolderHandle::open(root()));
    DebrisCleared cleared;
    cleared.removedTemporaries += removeTemporaries(rootFolder, before);
    VISTREL_TRY(const QStringList names, rootFolder.entries());
    for (const QString& name : names) {
        checkCancellation();
        const std::optional<QUuid> id = decodeUuid(name.toStdString());
        if (!id)
            continue;
        // Only real folders of ours; a link or an unreadable folder is left alone.
        const auto shotFolder = rootFolder.child(name);
        if (!shotFolder)
            continue;
        // Its age before the temporaries go: removing one dates the folder to now.
        const auto status = rootFolder.status(name);
        cleared.removedTemporaries += removeTemporaries(*shotFolder, before);
        if (const auto assets = shotFolder->child(QStringLiteral("assets")))
            cleared.removedTemporaries += removeTemporaries(*assets, before);
        const bool hasManifest =
            std::any_of(manifestNames.begin(), manifestNames.end(),
                        [&](const QString& manifest) { return shotFolder->contains(manifest); });
        if (hasManifest || m_opened.contains(*id) || !status || !*status ||
            FolderHandle::modifiedAt(**status) >= before)
            continue;
        if (adoptManifestless(*id, *shotFolder))
            ++cleared.adoptedShots;
        else if (rootFolder.removeTree(name))
            ++cleared.removedFolders;
    }
    return cleared;
}

bool DocumentStore::adoptManifestless(const QUuid& id, const FolderHandle& shotFolder) {
    const auto source = shotFolder.status(DocumentStore::sourceName);
    if (!source || !*source || !S_ISREG((*source)->st_mode))
        return false;
    const auto png = shotFolder.read(DocumentStore::sourceName, DocumentStore::maximumSourceBytes);
    if (!png)
        return false;
    const std::optional<PixelSize> size = wholeImageSize(*png);
    if (!size)
        return false;
    // The user saw this capture: it comes back as the shot it was, dated by its image.
    const QDateTime captured = FolderHandle::modifiedAt(**source);
    const QString title = L10n::captureTitle(
        QLocale::system().toString(captured.toLocalTime(), QLocale::ShortFormat));
    ShotDocument document = ShotDocument::make(id, title, *size);
    document.createdAt = captured;
    document.modifiedAt = captured;
    return bool(writeCheckpoint(document, std::nullopt));
}

} // namespace vistrel
