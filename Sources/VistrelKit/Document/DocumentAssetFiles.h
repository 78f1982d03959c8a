#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssetReference.h"
#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QSet>
#include <QString>

#include <optional>

#include <variant>
#include <vector>

namespace vistrel {

// Why an asset file operation failed: refused data, an unreadable file, or the file system.
using AssetFileError = std::variant<DocumentFailure, ImageFailure, FileError>;

// The embedded pictures of one folder, one file each in its "assets" sub-folder, named by the
// digest of the content ("assets/<digest>.png"). A file is given its final name only after
// its bytes were written under a staged name, flushed (here or by the caller) and read back
// identical; every read refuses links, non-regular files and files of the wrong length, and nothing
// is opened through a link in the folder's or the sub-folder's place. Operations block on file I/O
// and throw CancellationError between files and chunks; callers serialise them per folder.
class DocumentAssetFiles {
public:
    // Whether each picture is flushed to disk as it is stored, or left to a caller that flushes
    // the whole staged folder before publishing it.
    enum class Flushing { eachPicture, byCaller };

    // The folder at the path, created (with its parents) when a picture is prepared.
    explicit DocumentAssetFiles(QString folder);
    // A folder already held.
    explicit DocumentAssetFiles(FolderHandle folder, Flushing flushing = Flushing::eachPicture);

    const QString& folder() const { return m_folder; }

    // Puts every referenced picture on disk under its digest. A file already there with other
    // bytes (a crash may leave one damaged) is replaced from the verified bytes.
    Result<void, AssetFileError> prepare(const std::vector<DocumentAssetReference>& references,
                                         const DocumentAssets& assets) const;

    // Reads and verifies the referenced pictures; a digest named twice is read once and keeps
    // the first reference's id.
    Result<DocumentAssets, AssetFileError>
    load(const std::vector<DocumentAssetReference>& references) const;

    // Removes every regular file named like a picture whose digest is not retained; staged
    // files, foreign names, folders and links are left alone.
    Result<void, AssetFileError> prune(const QSet<QString>& retainedDigests) const;

private:
    Result<FolderHandle, AssetFileError> owner(bool create) const;
    // The "assets" sub-folder, none when it does not exist and is not to be created.
    Result<std::optional<FolderHandle>, AssetFileError> assetsFolder(bool create) const;
    Result<void, AssetFileError> store(const DocumentAsset& asset,
                                       const FolderHandle& directory) const;

    QString m_folder;
    std::optional<FolderHandle> m_handle;
    Flushing m_flushing = Flushing::eachPicture;
};

} // namespace vistrel
