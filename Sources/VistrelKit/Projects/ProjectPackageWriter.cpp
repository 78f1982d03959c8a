// Writing a project package: staged whole beside the destination, then published in one step.

#include "VistrelKit/Projects/ProjectPackage.h"

#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Document/DocumentAssetFiles.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>

#include <sys/stat.h>

namespace vistrel {

namespace {

const Failure<ProjectPackageFailure> refusedPackageWrite{ProjectPackageFailure::invalid};

bool existsAt(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Whether the item at the path may be replaced: a readable package of this version.
Result<void, ProjectPackageError> checkReplaceable(const QString& path) {
    VISTREL_TRY(const ProjectDirectory existing, ProjectDirectory::open(path));
    return ProjectPackage::validateReplacement(existing);
}

Result<void, ProjectPackageError> checkTextBelongs(const StoredText& text,
                                                   const ShotDocument& document,
                                                   const QString& sourceDigest) {
    if (auto valid = text.validated(); !valid)
        return failure(valid.error());
    const auto matches = text.identity.matchesDocumentContent(document);
    if (!matches)
        return failure(matches.error());
    if (!*matches || text.identity.sourceDigest != sourceDigest)
        return failure(StoredTextFailure::imageChanged);
    return {};
}

QString backupPath(const QString& destination) {
    return QFileInfo(destination).absolutePath() + QStringLiteral("/.Vistrel-backup-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') +
           ProjectPackage::fileExtension;
}

} // namespace

Result<void, ProjectPackageError>
ProjectPackage::validateReplacement(const ProjectDirectory& directory) {
    VISTREL_TRY(const QByteArray bytes,
                directory.read(QStringLiteral("manifest.json"), maximumManifestBytes));
    if (auto checked = checkVersion(bytes); !checked)
        return checked;
    VISTREL_TRY(const Manifest manifest, Manifest::decoded(bytes));
    if (auto valid = manifest.document.validated(); !valid)
        return failure(projectError(valid.error()));
    if (manifest.text)
        if (auto valid = manifest.text->validated(); !valid)
            return failure(valid.error());
    return {};
}

Result<ProjectPackage::Exported, ProjectPackageError>
ProjectPackage::write(const RenderSnapshot& snapshot, const std::optional<StoredText>& text,
                      const QUrl& destination) {
    return write(snapshot, text, destination, WriteSteps{});
}

Result<ProjectPackage::Exported, ProjectPackageError>
ProjectPackage::write(const RenderSnapshot& snapshot, const std::optional<StoredText>& text,
                      const QUrl& destination, const WriteSteps& steps) {
    checkCancellation();
    if (!isPackageURL(destination))
        return refusedPackageWrite;
    const QString path = destination.toLocalFile();
    const ShotDocument& document = snapshot.document();
    if (auto valid = document.validated(); !valid)
        return failure(projectError(valid.error()));
    if (auto assets = snapshot.validateAssets(); !assets)
        return failure(assets.error());
    if (existsAt(path))
        if (auto replaceable = checkReplaceable(path); !replaceable)
            return failure(replaceable.error());

    auto made = StagedFolder::make(path, QStringLiteral("Project.vistrel"), steps.renames);
    if (!made)
        return failure(made.error());
    StagedFolder staged = *std::move(made);
    const QString sourcePath = staged.path() + QStringLiteral("/source.png");
    if (auto copied = snapshot.asset()->copySourcePNG(sourcePath); !copied)
        return failure(
            std::visit([](auto error) { return ProjectPackageError(error); }, copied.error()));
    struct stat source {};
    if (::lstat(QFile::encodeName(sourcePath).constData(), &source) != 0)
        return failure(FileError::current(FileFailure::readFailed, sourcePath));
    const qint64 sourceBytes = source.st_size;
    if (sourceBytes > maximumSourceBytes)
        return refusedPackageWrite;
    QFile sourceFile(sourcePath);
    if (!sourceFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failure(FileError{FileFailure::cannotOpen, sourcePath, 0});
    VISTREL_TRY(const QString sourceDigest, ClipMedia::digest(sourceFile, sourcePath));
    sourceFile.close();
    if (text)
        if (auto belongs = checkTextBelongs(*text, document, sourceDigest); !belongs)
            return failure(belongs.error());

    const std::vector<DocumentAssetReference> references = document.edits.assetReferences();
    VISTREL_TRY(const DocumentAssets selected, snapshot.assets().selecting(references));
    VISTREL_TRY(const FolderHandle package, FolderHandle::open(staged.path()));
    // Every file of the package reaches the disk in the staged folder's one flush.
    if (auto prepared = DocumentAssetFiles(package, DocumentAssetFiles::Flushing::byCaller)
                            .prepare(references, selected);
        !prepared)
        return failure(
            std::visit([](auto error) { return ProjectPackageError(error); }, prepared.error()));
    if (!package.contains(QStringLiteral("assets")))
        if (auto folder = package.makeChild(QStringLiteral("assets"), 0755); !folder)
            return failure(folder.error());

    const Manifest manifest{.document = document,
                            .sourceDigest = sourceDigest,
                            .sourceBytes = sourceBytes,
                            .text = text};
    VISTREL_TRY(const QByteArray encoded, manifest.encoded());
    if (encoded.size() > maximumManifestBytes ||
        encoded.size() + sourceBytes + selected.byteCount() > maximumPackageBytes)
        return refusedPackageWrite;
    if (auto written = FileIO::writeNew(package.pathOf(QStringLiteral("manifest.json")), encoded);
        !written)
        return failure(written.error());
    if (steps.staged)
        steps.staged(staged.path());
    checkCancellation();
    if (steps.flushes)
        if (auto flushed = staged.flush(); !flushed)
            return failure(flushed.error());

    // Decided by what lies there now: an item that appeared while the package was staged is
    // replaced only when it, too, is a package.
    auto published = staged.publish();
    if (published)
        return Exported{destination, std::nullopt};
    if (published.error().code != EEXIST)
        return failure(published.error());
    if (!checkReplaceable(path))
        return refusedPackageWrite;
    const QString backup = backupPath(path);
    if (auto replaced = staged.replace(backup); !replaced)
        return failure(replaced.error());
    return Exported{destination, QUrl::fromLocalFile(backup)};
}

} // namespace vistrel
