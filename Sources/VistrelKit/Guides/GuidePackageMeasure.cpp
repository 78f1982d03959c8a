#include "VistrelKit/Guides/GuidePackageMeasure.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>

namespace vistrel {

namespace {

constexpr std::int64_t maximumTreeDepth = 3;
constexpr qint64 maximumTreeNames = 260;
constexpr std::int64_t projectManifestLimit = 134'217'728;
constexpr std::int64_t projectSourceLimit = 335'544'320;
constexpr std::int64_t desktopStoreLimit = 65'536;
constexpr qint64 maximumAssetNames = 66;
constexpr std::int64_t assetFileLimit = 67'108'864;

const QString desktopStore = QStringLiteral(".DS_Store");

const Failure<GuidePackageError> refusedEntry{ProjectPackageFailure::invalid};
const Failure<GuidePackageError> refusedLayout{GuideFailure::invalid};

bool isAssetFileName(const QString& name) {
    if (name.size() != 68 || !name.endsWith(QStringLiteral(".png")))
        return false;
    return std::all_of(name.begin(), name.begin() + 64, [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// A regular file's size within what remains.
Result<std::int64_t, GuidePackageError> fileBytes(const ProjectDirectory& directory,
                                                  const QString& name, std::int64_t limit) {
    const auto size = directory.regularByteCount(name, limit);
    if (!size)
        return refusedEntry;
    return std::int64_t(*size);
}

} // namespace

Result<std::int64_t, GuidePackageError>
GuidePackageMeasure::treeBytes(const ProjectDirectory& directory, std::int64_t limit,
                               std::int64_t depth) {
    if (depth > maximumTreeDepth)
        return refusedLayout;
    const auto names = directory.names(maximumTreeNames);
    if (!names)
        return refusedEntry;
    std::int64_t total = 0;
    for (const QString& name : *names) {
        checkCancellation();
        if (auto child = directory.directory(name)) {
            VISTREL_TRY(const std::int64_t bytes, treeBytes(*child, limit - total, depth + 1));
            total += bytes;
        } else {
            VISTREL_TRY(const std::int64_t bytes, fileBytes(directory, name, limit - total));
            total += bytes;
        }
        if (total > limit)
            return failure(GuidePackageError(GuideFailure::capacity));
    }
    return total;
}

Result<std::int64_t, GuidePackageError>
GuidePackageMeasure::projectBytes(const ProjectDirectory& directory, std::int64_t limit) {
    const auto names = directory.names(4);
    if (!names)
        return refusedEntry;
    const QStringList required{QStringLiteral("manifest.json"), QStringLiteral("source.png"),
                               QStringLiteral("assets")};
    for (const QString& name : *names) {
        if (!required.contains(name) && name != desktopStore)
            return refusedLayout;
    }
    for (const QString& name : required) {
        if (!names->contains(name))
            return refusedLayout;
    }
    VISTREL_TRY(std::int64_t total,
                fileBytes(directory, required[0], std::min(limit, projectManifestLimit)));
    VISTREL_TRY(const std::int64_t source,
                fileBytes(directory, required[1], std::min(limit - total, projectSourceLimit)));
    total += source;
    if (names->contains(desktopStore)) {
        VISTREL_TRY(const std::int64_t store,
                    fileBytes(directory, desktopStore, std::min(limit - total, desktopStoreLimit)));
        total += store;
    }
    const auto assets = directory.directory(required[2]);
    if (!assets)
        return refusedEntry;
    const auto assetNames = assets->names(maximumAssetNames);
    if (!assetNames)
        return refusedEntry;
    for (const QString& name : *assetNames) {
        if (name != desktopStore && !isAssetFileName(name))
            return refusedLayout;
        VISTREL_TRY(const std::int64_t bytes,
                    fileBytes(*assets, name, std::min(limit - total, assetFileLimit)));
        total += bytes;
    }
    return total;
}

} // namespace vistrel
