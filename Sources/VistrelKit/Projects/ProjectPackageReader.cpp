// Reading a project package: the cheap checks first, then every byte against the manifest.

#include "VistrelKit/Projects/ProjectPackage.h"

#include "VistrelKit/Document/DecodedImageCache.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace vistrel {

namespace {

const Failure<ProjectPackageFailure> refusedPackageRead{ProjectPackageFailure::invalid};
const QString dsStore = QStringLiteral(".DS_Store");
constexpr QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);

// The first reference of every digest, in edit order.
std::vector<DocumentAssetReference> distinctReferences(const ShotDocument& document) {
    std::vector<DocumentAssetReference> distinct;
    QSet<QString> seen;
    for (const DocumentAssetReference& reference : document.edits.assetReferences()) {
        if (!seen.contains(reference.digest())) {
            seen.insert(reference.digest());
            distinct.push_back(reference);
        }
    }
    return distinct;
}

bool hasOnlyPackageNames(const QStringList& names) {
    static const QSet<QString> allowed{QStringLiteral("manifest.json"),
                                       QStringLiteral("source.png"), QStringLiteral("assets"),
                                       dsStore};
    return std::all_of(names.begin(), names.end(),
                       [](const QString& name) { return allowed.contains(name); });
}

bool namesExactlyTheAssets(QStringList names,
                           const std::vector<DocumentAssetReference>& references) {
    names.removeAll(dsStore);
    QSet<QString> expected;
    for (const DocumentAssetReference& reference : references)
        expected.insert(reference.digest() + QStringLiteral(".png"));
    return qsizetype(names.size()) == expected.size() &&
           QSet<QString>(names.begin(), names.end()) == expected;
}

// The package's text checked against the package's own document and source, then bound to the
// new shot.
Result<StoredText, ProjectPackageError> reboundText(const StoredText& text,
                                                    const ShotDocument& packaged,
                                                    const QString& sourceDigest,
                                                    const RenderSnapshot& snapshot) {
    if (auto valid = text.validated(); !valid)
        return failure(valid.error());
    const StoredTextIdentity& identity = text.identity;
    if (identity.documentID != packaged.id || identity.pixelSize != snapshot.asset()->pixelSize())
        return refusedPackageRead;
    const auto matches = identity.matchesDocumentContent(packaged);
    if (!matches)
        return failure(matches.error());
    if (!*matches || identity.sourceDigest != sourceDigest)
        return refusedPackageRead;
    // The new shot has the old one's edits and source, so its identity differs only by its
    // id: made here rather than by hashing the source a second time.
    StoredText rebound;
    rebound.identity = identity;
    rebound.identity.documentID = snapshot.document().id;
    rebound.revision = 1;
    rebound.modifiedAt = QDateTime::currentDateTimeUtc();
    rebound.original = text.original;
    rebound.edited = text.edited;
    rebound.qrCodes = text.qrCodes;
    auto valid = rebound.validated();
    if (!valid)
        return failure(valid.error());
    return *std::move(valid);
}

// The packaged document under a new identity, created now.
ShotDocument newDocument(const ShotDocument& packaged, PixelSize pixelSize) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), packaged.title, pixelSize);
    document.modifiedAt = document.createdAt;
    document.schemaVersion = packaged.schemaVersion;
    document.edits = packaged.edits;
    document.kept = packaged.kept;
    document.content = packaged.content;
    return document;
}

} // namespace

Result<ImportedProject, ProjectPackageError> ProjectPackage::read(const QUrl& package) {
    checkCancellation();
    if (!isPackageURL(package))
        return refusedPackageRead;
    VISTREL_TRY(const ProjectDirectory directory, ProjectDirectory::open(package.toLocalFile()));
    return read(directory, maximumPackageBytes);
}

Result<ImportedProject, ProjectPackageError> ProjectPackage::read(const ProjectDirectory& directory,
                                                                  qint64 budget) {
    VISTREL_TRY(
        const QByteArray manifestBytes,
        directory.read(QStringLiteral("manifest.json"), std::min(budget, maximumManifestBytes)));
    if (auto checked = checkVersion(manifestBytes); !checked)
        return failure(checked.error());
    VISTREL_TRY(const Manifest manifest, Manifest::decoded(manifestBytes));
    auto validated = manifest.document.validated();
    if (!validated)
        return failure(projectError(validated.error()));
    const ShotDocument packaged = *std::move(validated);
    if (manifest.sourceBytes < 1 || manifest.sourceBytes > maximumSourceBytes ||
        manifest.sourceDigest.toUtf8().size() != 64)
        return refusedPackageRead;
    const std::vector<DocumentAssetReference> references = distinctReferences(packaged);
    if (std::int64_t(references.size()) > DocumentAssets::maximumCount)
        return refusedPackageRead;

    VISTREL_TRY(const QStringList rootNames, directory.names(maximumRootNames));
    if (!hasOnlyPackageNames(rootNames))
        return refusedPackageRead;
    VISTREL_TRY(const ProjectDirectory assets, directory.directory(QStringLiteral("assets")));
    VISTREL_TRY(const QStringList assetNames, assets.names(maximumAssetNames));
    if (!namesExactlyTheAssets(assetNames, references))
        return refusedPackageRead;
    qint64 total = manifest.sourceBytes + manifestBytes.size();
    for (const DocumentAssetReference& reference : references)
        total += reference.byteCount();
    if (total > std::min(budget, maximumPackageBytes))
        return refusedPackageRead;

    Sha256 hash;
    VISTREL_TRY(const QByteArray source,
                directory.read(QStringLiteral("source.png"), maximumSourceBytes,
                               manifest.sourceBytes, &hash));
    if (!source.startsWith(pngSignature))
        return refusedPackageRead;
    if (hash.hexResult() != manifest.sourceDigest)
        return refusedPackageRead;
    auto asset = ImageAsset::fromArchivedPngData(source, ImageAsset::previewDimension,
                                                 DecodedImageCache::shared());
    if (!asset)
        return failure(asset.error());
    if ((*asset)->pixelSize() != packaged.pixelSize)
        return refusedPackageRead;

    std::vector<DocumentAsset> pictures;
    pictures.reserve(references.size());
    for (const DocumentAssetReference& reference : references) {
        checkCancellation();
        VISTREL_TRY(const QByteArray bytes, assets.read(reference.digest() + QStringLiteral(".png"),
                                                        maximumAssetBytes, reference.byteCount()));
        VISTREL_TRY(DocumentAsset picture, DocumentAsset::make(bytes, reference.id()));
        const DocumentAssetReference& made = picture.reference();
        if (made.digest() != reference.digest() || made.byteCount() != reference.byteCount() ||
            made.pixelSize() != reference.pixelSize())
            return refusedPackageRead;
        pictures.push_back(std::move(picture));
    }
    VISTREL_TRY(const DocumentAssets assetSet, DocumentAssets::make(pictures));

    RenderSnapshot snapshot(*asset, newDocument(packaged, (*asset)->pixelSize()), assetSet);
    if (auto valid = snapshot.validateAssets(); !valid)
        return failure(valid.error());
    std::optional<StoredText> text;
    if (manifest.text) {
        VISTREL_TRY(StoredText rebound,
                    reboundText(*manifest.text, packaged, manifest.sourceDigest, snapshot));
        text = std::move(rebound);
    }
    checkCancellation();
    return ImportedProject{std::move(snapshot), std::move(text), total};
}

} // namespace vistrel
