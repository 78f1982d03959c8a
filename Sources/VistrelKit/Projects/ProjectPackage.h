#pragma once

// A shot carried outside the library: a "*.vistrel" folder holding "manifest.json" (the
// document with every edit, the source's digest and size, and optionally the stored text),
// "source.png" and "assets" (one PNG per embedded picture, named by its digest). It is built
// whole beside its destination and published in one step; it is read back within fixed limits,
// every byte checked against the manifest before it is trusted, always as a new shot.

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Foundation/StagedFolder.h"
#include "VistrelKit/Library/ImportedProject.h"
#include "VistrelKit/Projects/ProjectDirectory.h"
#include "VistrelKit/Projects/ProjectPackageError.h"
#include "VistrelKit/Recognition/StoredText.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace vistrel {

class ProjectPackage {
public:
    static inline const QString fileExtension = QStringLiteral("vistrel");
    static constexpr std::int64_t version = 1;

    // Every limit is inclusive.
    static constexpr qint64 maximumRootNames = 8;
    static constexpr qint64 maximumAssetNames = 8'193;
    static constexpr qint64 maximumManifestBytes = 134'217'728;
    static constexpr qint64 maximumSourceBytes = 335'544'320;
    static constexpr qint64 maximumAssetBytes = 64'000'000;
    static constexpr qint64 maximumPackageBytes = 536'870'912;

    // "manifest.json", written with sorted keys; "text" only when present.
    struct Manifest {
        std::int64_t version = ProjectPackage::version;
        ShotDocument document;
        QString sourceDigest;
        std::int64_t sourceBytes = 0;
        std::optional<StoredText> text;

        Result<QByteArray, JsonError> encoded() const;
        static Result<Manifest, ProjectPackageError> decoded(const QByteArray& bytes);
    };

    // The version alone, compared before anything else of a manifest is decoded: another
    // version is unsupportedVersion whatever the rest holds; no integer "version" is the
    // decoder's error.
    static Result<void, ProjectPackageError> checkVersion(const QByteArray& manifest);

    struct Exported {
        QUrl url;
        // Where the replaced package now lies, when one was replaced.
        std::optional<QUrl> backup;
    };

    // How a write runs. For tests, hooks into it: what runs once the package is staged whole
    // (before the last cancellation check), and the renames that publish it.
    struct WriteSteps {
        std::function<void(const QString& stagedPackage)> staged;
        StagedFolder::Renames renames = StagedFolder::Renames::system();
        // Off for a package built inside a folder that is itself staged and flushed whole
        // before it is published: the package's files then reach the disk once, not twice.
        bool flushes = true;
    };

    // Writes the shot, and its stored text when given, as a package at `destination`, a file
    // URL ending in ".vistrel" in any case. A free destination is taken without replacing
    // anything that appears there meanwhile; an existing one is replaced only when it is a
    // readable project package, and is then kept beside it under a hidden backup name. Every
    // failure leaves the destination as it was. Blocking; throws CancellationError until the
    // package is published.
    static Result<Exported, ProjectPackageError> write(const RenderSnapshot& snapshot,
                                                       const std::optional<StoredText>& text,
                                                       const QUrl& destination);
    static Result<Exported, ProjectPackageError> write(const RenderSnapshot& snapshot,
                                                       const std::optional<StoredText>& text,
                                                       const QUrl& destination,
                                                       const WriteSteps& steps);

    // Whether the folder holds a readable manifest of this version, the only thing that may be
    // replaced.
    static Result<void, ProjectPackageError> validateReplacement(const ProjectDirectory& directory);

    // Reads the package at the URL as a new shot. Blocking; throws CancellationError.
    static Result<ImportedProject, ProjectPackageError> read(const QUrl& package);
    // Reads an open package within `budget` bytes in all; the directory stays the caller's.
    static Result<ImportedProject, ProjectPackageError> read(const ProjectDirectory& directory,
                                                             qint64 budget);

    // Whether the URL names a package by its extension.
    static bool isPackageURL(const QUrl& url);
};

} // namespace vistrel
