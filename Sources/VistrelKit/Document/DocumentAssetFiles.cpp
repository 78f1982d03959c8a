#include "VistrelKit/Document/DocumentAssetFiles.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

const QString assetsFolderName = QStringLiteral("assets");

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

FileError fileError(FileFailure failure, const QString& path, int code = errno) {
    return FileError{failure, path, code};
}

// The type of what lies at the path, without following a final link; none when nothing does.
Result<std::optional<mode_t>, FileError> entryType(const QString& path) {
    struct stat status {};
    if (::lstat(nativePath(path).constData(), &status) == 0)
        return std::optional<mode_t>(status.st_mode & S_IFMT);
    if (errno == ENOENT)
        return std::optional<mode_t>();
    return failure(fileError(FileFailure::cannotOpen, path));
}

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

Result<QByteArray, AssetFileError> readAssetFile(const QString& path, std::int64_t byteCount) {
    checkCancellation();
    auto bytes = FileIO::readExactly(path, byteCount);
    if (!bytes)
        return failure(readFailure(bytes.error()));
    checkCancellation();
    return *std::move(bytes);
}

// A real directory at the path (not a link to one), made first when asked and missing.
enum class Parents { created, required };

Result<void, AssetFileError> requireDirectory(const QString& path, bool create, Parents parents) {
    VISTREL_TRY(auto type, entryType(path));
    if (!type && create) {
        const bool made = parents == Parents::created
                              ? QDir().mkpath(path)
                              : ::mkdir(nativePath(path).constData(), 0777) == 0 || errno == EEXIST;
        if (!made)
            return failure(fileError(FileFailure::writeFailed, path));
        VISTREL_TRY(type, entryType(path));
    }
    if (!type)
        return failure(fileError(FileFailure::cannotOpen, path, ENOENT));
    if (*type != S_IFDIR)
        return failure(DocumentFailure::invalid);
    return {};
}

// Exactly 64 lower-case hexadecimal characters and ".png", compared as bytes.
bool isPictureFileName(std::string_view name) {
    constexpr std::string_view extension = ".png";
    if (name.size() != 64 + extension.size() || !name.ends_with(extension))
        return false;
    for (const char c : name.substr(0, 64))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The names in a directory, hidden ones included.
Result<std::vector<std::string>, FileError> directoryEntries(const QString& path) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(nativePath(path).constData()),
                                                        ::closedir);
    if (!directory)
        return failure(fileError(FileFailure::cannotOpen, path));
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    if (errno != 0)
        return failure(fileError(FileFailure::readFailed, path));
    return names;
}

} // namespace

DocumentAssetFiles::DocumentAssetFiles(QString folder)
    : m_folder(std::move(folder)) {
}

Result<QString, AssetFileError> DocumentAssetFiles::checkedDirectory(bool create) const {
    if (auto folder = requireDirectory(m_folder, create, Parents::created); !folder)
        return failure(folder.error());
    const QString directory = m_folder + QLatin1Char('/') + assetsFolderName;
    if (auto assets = requireDirectory(directory, create, Parents::required); !assets)
        return failure(assets.error());
    return directory;
}

Result<void, AssetFileError>
DocumentAssetFiles::prepare(const std::vector<DocumentAssetReference>& references,
                            const DocumentAssets& assets) const {
    if (references.empty())
        return {};
    VISTREL_TRY(const QString directory, checkedDirectory(true));
    QSet<QString> handled;
    for (const DocumentAssetReference& reference : references) {
        checkCancellation();
        auto asset = assets.asset(reference);
        if (!asset)
            return failure(asset.error());
        if (handled.contains(reference.digest()))
            continue;
        if (auto stored = store(*asset, directory); !stored)
            return stored;
        handled.insert(reference.digest());
    }
    return {};
}

Result<void, AssetFileError> DocumentAssetFiles::store(const DocumentAsset& asset,
                                                       const QString& directory) const {
    const DocumentAssetReference& reference = asset.reference();
    const QString target = directory + QLatin1Char('/') + reference.digest() + ".png";
    VISTREL_TRY(const auto existing, entryType(target));
    if (existing) {
        auto stored = readAssetFile(target, reference.byteCount());
        if (stored && *stored == asset.pngData())
            return {};
        // Only content that is plainly not the picture is replaced; an unreadable file or a
        // failing disk is reported.
        if (!stored && !std::holds_alternative<DocumentFailure>(stored.error()))
            return failure(stored.error());
    }

    const QString stage = directory + QStringLiteral("/.stage-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".png";
    // The staged name goes on every path, also after a write that failed midway (a full disk);
    // after a move it no longer exists.
    const auto placed = [&]() -> Result<void, AssetFileError> {
        if (auto written = FileIO::writeNew(stage, asset.pngData()); !written)
            return failure(written.error());
        // Without the flush a power loss could leave the final name over blocks that never
        // reached the disk.
        if (auto flushed = FileIO::flushFile(stage); !flushed)
            return failure(flushed.error());
        VISTREL_TRY(const QByteArray readBack, readAssetFile(stage, reference.byteCount()));
        if (readBack != asset.pngData())
            return failure(DocumentFailure::invalid);
        checkCancellation();
        const auto moved = existing ? FileIO::moveReplacing(stage, target)
                                    : FileIO::moveWithoutReplacing(stage, target);
        if (!moved)
            return failure(moved.error());
        FileIO::flushFolder(directory);
        return {};
    };
    try {
        auto result = placed();
        if (!result)
            FileIO::removeBestEffort(stage);
        return result;
    } catch (...) {
        FileIO::removeBestEffort(stage);
        throw;
    }
}

Result<DocumentAssets, AssetFileError>
DocumentAssetFiles::load(const std::vector<DocumentAssetReference>& references) const {
    if (references.empty())
        return DocumentAssets::empty();
    VISTREL_TRY(const QString directory, checkedDirectory(false));
    std::map<QString, DocumentAsset> loaded;
    for (const DocumentAssetReference& reference : references) {
        if (const auto held = loaded.find(reference.digest()); held != loaded.end()) {
            if (!held->second.reference().describesSamePicture(reference))
                return failure(DocumentFailure::invalid);
            continue;
        }
        VISTREL_TRY(const QByteArray bytes,
                    readAssetFile(directory + QLatin1Char('/') + reference.digest() + ".png",
                                  reference.byteCount()));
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
    const QString assetsPath = m_folder + QLatin1Char('/') + assetsFolderName;
    struct stat status {};
    if (::stat(nativePath(assetsPath).constData(), &status) != 0 && errno == ENOENT)
        return {};
    VISTREL_TRY(const QString directory, checkedDirectory(false));
    VISTREL_TRY(const auto names, directoryEntries(directory));
    for (const std::string& name : names) {
        checkCancellation();
        if (!isPictureFileName(name) ||
            retainedDigests.contains(QString::fromLatin1(name.data(), 64)))
            continue;
        const QString path = directory + QLatin1Char('/') + QString::fromLatin1(name);
        VISTREL_TRY(const auto type, entryType(path));
        if (type != S_IFREG)
            continue;
        if (auto removed = FileIO::removeFile(path); !removed)
            return failure(removed.error());
    }
    return {};
}

} // namespace vistrel
