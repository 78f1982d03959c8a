#pragma once

// A guide kept outside the library: a "*.captureguide" folder holding "manifest.json" (the
// guide document and its resource ids) and one complete project package per step image, named
// "<RESOURCE-ID>.vistrel". Staged whole beside its destination and published in one step; read
// back within fixed limits, every size bounded before anything is decoded.

#include "VistrelKit/Guides/GuidePackageError.h"
#include "VistrelKit/Guides/GuideSnapshot.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace vistrel {

namespace GuidePackage {

inline const QString fileExtension = QStringLiteral("captureguide");
inline constexpr std::int64_t version = 1;
inline constexpr qint64 maximumManifestBytes = 2'097'152;
inline constexpr qsizetype maximumResources = 64;
inline constexpr qint64 maximumEntries = 66;
inline constexpr std::int64_t maximumPackageBytes = 536'870'912;

// The compact manifest, keys sorted; capacity when it exceeds its limit.
Result<QByteArray, GuidePackageError> encodedManifest(const GuideDocument& document);

// Writes the guide at `destination` (extension "captureguide" in any case). An existing item
// there is replaced only when it is a readable guide package; it is then kept beside it under a
// hidden backup name, which is returned. Every failure leaves the destination as it was.
// Blocking; throws CancellationError before each step image and before publishing.
Result<std::optional<QString>, GuidePackageError> write(const GuideSnapshot& guide,
                                                        const QUrl& destination);

// Reads the package whole as a validated guide. Blocking; throws CancellationError.
Result<GuideSnapshot, GuidePackageError> read(const QUrl& package);

// What the guide library shows of a package, from its manifest alone.
struct Summary {
    QUuid id;
    QString title;
    std::int64_t stepCount = 0;
    // When the package folder last changed.
    QDateTime modifiedAt;
};

// Reads the manifest of the package folder, whatever its extension, and the folder's date; the
// step images are neither read nor measured. Blocking; throws CancellationError.
Result<Summary, GuidePackageError> summary(const QUrl& package);

// Whether the item at the path is a guide package that may be replaced.
Result<void, GuidePackageError> validateReplacement(const QString& path);

} // namespace GuidePackage

} // namespace vistrel
