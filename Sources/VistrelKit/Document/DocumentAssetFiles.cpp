#include "VistrelKit/Document/DocumentAssetFiles.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QUuid>

#include <cerrno>
#include <map>

#include <sys/stat.h>

namespace vistrel {

namespace {

const QString assetsFolderName = QStringLiteral("assets");

// A file that cannot be opened or read is unreadable; one that is not what its reference
// claims (not regular, the wrong size, growing) is refused data.
AssetFileError readFailure(const FileError& error) {
    switch (error.failure) {
    case FileFailure::notRegularFile:
    case FileFailure::unexpectedSize:
    case FileFailure::changedWhileReading:
        return DocumentFailure::invalid;
    default:
        return ImageFailure::unreadable;
    }
}

// A folder that exists but is not one (a file, a link) is damage, not a disk failure.
AssetFileError folderFailure(const FileError& error) {
    if (error.code == ELOOP || error.code == ENOTDIR)
        return DocumentFailure::invalid;
    return error;
}

Result<QByteArray, AssetFileError> readAssetFile(const FolderHandle& folder, const QString& name,
                                                 std::int64_t byteCount) {
    checkCancellation();
    auto bytes = folder.readExactly(name, byteCount);
    if (!bytes)
        return failure(readFailure(bytes.error()));
    checkCancellation();
    return *std::move(bytes);
}

// Exactly 64 lower-case hexadecimal characters and ".png", compared as bytes.
bool isPictureFileName(const QString& name) {
    constexpr QLatin1StringView extension(".png");
    if (name.size() != 64 + extension.size() || !name.endsWith(extension))
        return false;
    for (const QChar c : QStringView(name).first(64))
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString fileName(const DocumentAssetReference& reference) {
    return reference.digest() + QStringLiteral(".png");
}

} // namespace

DocumentAssetFiles::DocumentAssetFiles(QString folder)
    : m_folder(std::move(folder)) {
}

DocumentAssetFiles::DocumentAssetFiles(FolderHandle folder, Flushing flushing)
    : m_folder(folder.path())
    , m_handle(std::move(folder))
    , m_flushing(flushing) {
}

Result<FolderHandle, AssetFileError> DocumentAssetFiles::owner(bool create) const {
    if (m_handle)
        return *m_handle;
    auto opened = create ? FolderHandle::create(m_folder, 0777) : FolderHandle::open(m_folder);
    if (!opened)
        return failure(folderFailure(opened.error()));
    return *std::move(opened);
}

Result<std::optional<FolderHandle>, AssetFileError>
DocumentAssetFiles::assetsFolder(bool create) const {
    VISTREL_TRY(const FolderHandle folder, owner(create));
    auto assets =
        create ? folder.makeChild(assetsFolderName, 0777) : folder.child(assetsFolderName);
    if (!assets && assets.error().code == ENOENT && !create)
        return std::optional<FolderHandle>();
    if (!assets)
        return failure(folderFailure(assets.error()));
    return std::optional(*std::move(assets));
}

Result<void, AssetFileError>
DocumentAssetFiles::prepare(const std::vector<DocumentAssetReference>& references,
                            const DocumentAssets& assets) const {
    if (references.empty())
        return {};
    VISTREL_TRY(const std::optional<FolderHandle> directory, assetsFolder(true));
    QSet<QString> handled;
    for (const DocumentAssetReference& reference : references) {
        checkCancellation();
        auto asset = assets.asset(reference);
        if (!asset)
            return failure(asset.error());
        if (handled.contains(reference.digest()))
            continue;
        if (auto stored = store(*asset, *directory); !stored)
            return stored;
        handled.insert(reference.digest());
    }
    return {};
}

Result<void, AssetFileError> DocumentAssetFiles::store(const DocumentAsset& asset,
                                                       const FolderHandle& directory) const {
    const DocumentAssetReference& reference = asset.reference();
    const QString target = fileName(reference);
    VISTREL_TRY(const auto existing, directory.status(target));
    if (existing) {
        auto stored = readAssetFile(directory, target, reference.byteCount());
        if (stored && *stored == asset.pngData())
            return {};
        // Only content that is plainly not the picture is replaced; an unreadable file or a
        // failing disk is reported.
        if (!stored && !std::holds_alternative<DocumentFailure>(stored.error()))
            return failure(stored.error());
    }

    const QString stage = QStringLiteral(".stage-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".png";
    // The staged name goes on every path, also after a write that failed midway (a full disk);
    // after a move it no longer exists.
    const auto placed = [&]() -> Result<void, AssetFileError> {
        // Flushed, here or by the caller before it publishes the folder: without it a power
        // loss could leave the final name over blocks that never reached the disk.
        const auto written = m_flushing == Flushing::eachPicture
                                 ? directory.writeNew(stage, asset.pngData())
                                 : FileIO::writeNew(directory.pathOf(stage), asset.pngData());
        if (!written)
            return failure(written.error());
        VISTREL_TRY(const QByteArray readBack,
                    readAssetFile(directory, stage, reference.byteCount()));
        if (readBack != asset.pngData())
            return failure(DocumentFailure::invalid);
        checkCancellation();
        const auto moved = existing ? directory.moveReplacing(stage, directory, target)
                                    : directory.moveWithoutReplacing(stage, directory, target);
        if (!moved)
            return failure(moved.error());
        if (m_flushing == Flushing::eachPicture)
            directory.flush();
        return {};
    };
    try {
        auto result = placed();
        if (!result)
            (void)directory.remove(stage);
        return result;
    } catch (...) {
        (void)directory.remove(stage);
        throw;
    }
}

Result<DocumentAssets, AssetFileError>
DocumentAssetFiles::load(const std::vector<DocumentAssetReference>& references) const {
    if (references.empty())
        return DocumentAssets::empty();
    VISTREL_TRY(const std::optional<FolderHandle> directory, assetsFolder(false));
    if (!directory)
        return failure(
            FileError{FileFailure::cannotOpen, m_folder + '/' + assetsFolderName, ENOENT});
    std::map<QString, DocumentAsset> loaded;
    for (const DocumentAssetReference& reference : references) {
        if (const auto held = loaded.find(reference.digest()); held != loaded.end()) {
            if (!held->second.reference().describesSamePicture(reference))
                return failure(DocumentFailure::invalid);
            continue;
        }
        VISTREL_TRY(const QByteArray bytes,
                    readAssetFile(*directory, fileName(reference), reference.byteCount()));
        auto asset = DocumentAsset::make(bytes, reference.id());
        if (!asset)
            return failure(asset.error());
        if (asset->reference() != reference)
            return failure(DocumentFailure::invalid);
        loaded.emplace(reference.digest(), *std::move(asset));
    }
    std::vector<DocumentAsset> list;
    list.reserve(loaded.size());
    for (auto& [digest, asset] : loaded)
        list.push_back(std::move(asset));
    auto set = DocumentAssets::make(list);
    if (!set)
        return failure(set.error());
    return *std::move(set);
}

Result<void, AssetFileError> DocumentAssetFiles::prune(const QSet<QString>& retainedDigests) const {
    auto folder = owner(false);
    if (!folder && std::holds_alternative<FileError>(folder.error()) &&
        std::get<FileError>(folder.error()).code == ENOENT)
        return {};
    VISTREL_TRY(const std::optional<FolderHandle> directory, assetsFolder(false));
    if (!directory)
        return {};
    VISTREL_TRY(const QStringList names, directory->entries());
    for (const QString& name : names) {
        checkCancellation();
        if (!isPictureFileName(name) || retainedDigests.contains(name.first(64)))
            continue;
        VISTREL_TRY(const auto type, directory->status(name));
        if (!type || !S_ISREG(type->st_mode))
            continue;
        if (auto removed = directory->remove(name); !removed)
            return failure(removed.error());
    }
    return {};
}

} // namespace vistrel
