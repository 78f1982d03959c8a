#include "VistrelKit/Guides/GuidePackage.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/StagedFolder.h"
#include "VistrelKit/Guides/GuidePackageMeasure.h"
#include "VistrelKit/Guides/GuidePublishing.h"
#include "VistrelKit/Projects/ProjectPackage.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QFileInfo>
#include <QSet>

#include <QTimeZone>

#include <algorithm>

#include <sys/stat.h>

namespace vistrel {

namespace {

const QString manifestName = QStringLiteral("manifest.json");
const QString desktopStoreName = QStringLiteral(".DS_Store");
constexpr qint64 desktopStoreBytes = 65'536;

const Failure<GuidePackageError> refusedGuide{GuideFailure::invalid};
const Failure<GuidePackageError> refusedFolder{ProjectPackageFailure::invalid};

struct GuideManifest {
    GuideDocument document;
    std::vector<QUuid> resources;
};

QString resourceFolderName(const QUuid& id) {
    return QString::fromStdString(encodeUuid(id)) + QLatin1Char('.') +
           ProjectPackage::fileExtension;
}

bool hasGuideExtension(const QUrl& url) {
    return url.isLocalFile() &&
           QFileInfo(url.toLocalFile()).suffix().toLower() == GuidePackage::fileExtension;
}

// The steps' images, each once, in ascending order of their upper-case text.
std::vector<QUuid> sortedResourceIDs(const GuideDocument& document) {
    std::vector<QUuid> ids;
    for (const GuideStep& step : document.steps) {
        if (std::find(ids.begin(), ids.end(), step.resourceID) == ids.end())
            ids.push_back(step.resourceID);
    }
    std::sort(ids.begin(), ids.end(),
              [](const QUuid& a, const QUuid& b) { return encodeUuid(a) < encodeUuid(b); });
    return ids;
}

// The version alone first, so that another version is refused whatever the rest holds.
Result<GuideManifest, GuidePackageError> decodeManifest(const QByteArray& bytes) {
    auto parsed = JsonText::parseOrdered(bytes);
    if (!parsed)
        return failure(GuidePackageError(parsed.error()));
    const auto header = decodeJson([&] { return readInt64(requiredField(*parsed, "version")); });
    if (!header)
        return failure(GuidePackageError(header.error()));
    if (*header != GuidePackage::version)
        return failure(GuidePackageError(GuideFailure::unsupportedVersion));
    auto manifest = decodeJson([&] {
        GuideManifest decoded{GuideDocument::fromJson(requiredField(*parsed, "document")), {}};
        const OrderedJson& list = requiredField(*parsed, "resources");
        if (!list.is_array())
            throw JsonDecodeError("resources is not an array");
        for (const OrderedJson& id : list)
            decoded.resources.push_back(readUuid(id));
        return decoded;
    });
    if (!manifest)
        return failure(GuidePackageError(manifest.error()));
    if (auto valid = manifest->document.validated(); !valid)
        return failure(GuidePackageError(valid.error()));
    const QSet<QUuid> listed(manifest->resources.begin(), manifest->resources.end());
    QSet<QUuid> named;
    for (const GuideStep& step : manifest->document.steps)
        named.insert(step.resourceID);
    if (qsizetype(manifest->resources.size()) > GuidePackage::maximumResources ||
        listed.size() != qsizetype(manifest->resources.size()) || listed != named)
        return refusedGuide;
    return std::move(manifest).value();
}

// The package's own names: the manifest, one folder per resource and perhaps a ".DS_Store".
Result<QStringList, GuidePackageError> checkedNames(const ProjectDirectory& package,
                                                    const GuideManifest& manifest) {
    auto names = package.names(GuidePackage::maximumEntries);
    if (!names)
        return refusedFolder;
    QSet<QString> expected{manifestName};
    for (const QUuid& id : manifest.resources)
        expected.insert(resourceFolderName(id));
    QSet<QString> present(names->begin(), names->end());
    present.remove(desktopStoreName);
    if (present != expected ||
        present.size() + (names->contains(desktopStoreName) ? 1 : 0) != names->size())
        return refusedGuide;
    return std::move(names).value();
}

struct OpenedManifest {
    ProjectDirectory package;
    qint64 bytes;
    GuideManifest manifest;
    QStringList names;
};

Result<OpenedManifest, GuidePackageError> openManifest(const QString& path) {
    auto package = ProjectDirectory::open(path);
    if (!package)
        return refusedFolder;
    const auto bytes = package->read(manifestName, GuidePackage::maximumManifestBytes);
    if (!bytes)
        return refusedFolder;
    VISTREL_TRY(GuideManifest manifest, decodeManifest(*bytes));
    VISTREL_TRY(QStringList names, checkedNames(*package, manifest));
    return OpenedManifest{std::move(package).value(), bytes->size(), std::move(manifest),
                          std::move(names)};
}

// Adds up every file of the package within its limit, before anything of the images is read;
// `check` runs on each step package once it is measured.
Result<void, GuidePackageError>
measure(const OpenedManifest& opened,
        const std::function<Result<void, GuidePackageError>(const ProjectDirectory&)>& check) {
    std::int64_t total = opened.bytes;
    if (opened.names.contains(desktopStoreName)) {
        const auto store = opened.package.regularByteCount(desktopStoreName, desktopStoreBytes);
        if (!store)
            return refusedFolder;
        total += *store;
    }
    for (const QUuid& id : opened.manifest.resources) {
        const auto step = opened.package.directory(resourceFolderName(id));
        if (!step)
            return refusedFolder;
        VISTREL_TRY(
            const std::int64_t bytes,
            GuidePackageMeasure::projectBytes(*step, GuidePackage::maximumPackageBytes - total));
        total += bytes;
        if (check)
            if (auto checked = check(*step); !checked)
                return checked;
    }
    return {};
}

} // namespace

Result<QByteArray, GuidePackageError> GuidePackage::encodedManifest(const GuideDocument& document) {
    // Json keeps its keys sorted, the nested document's and steps' as well.
    Json manifest = Json::object();
    manifest["version"] = version;
    manifest["document"] = Json::parse(document.toJson().dump());
    Json resources = Json::array();
    for (const QUuid& id : sortedResourceIDs(document))
        resources.push_back(encodeUuid(id));
    manifest["resources"] = std::move(resources);
    auto encoded = JsonText::serialize(manifest);
    if (!encoded)
        return failure(GuidePackageError(encoded.error()));
    if (encoded->size() > maximumManifestBytes)
        return failure(GuidePackageError(GuideFailure::capacity));
    return std::move(encoded).value();
}

Result<void, GuidePackageError> GuidePackage::validateReplacement(const QString& path) {
    VISTREL_TRY(const OpenedManifest opened, openManifest(path));
    return measure(opened, [](const ProjectDirectory& step) -> Result<void, GuidePackageError> {
        if (auto replaceable = ProjectPackage::validateReplacement(step); !replaceable)
            return failure(guidePackageError(replaceable.error()));
        return {};
    });
}

Result<std::optional<QString>, GuidePackageError> GuidePackage::write(const GuideSnapshot& guide,
                                                                      const QUrl& destination) {
    const auto checked = GuideSnapshot::make(guide.document(), guide.resources());
    if (!checked)
        return failure(guidePackageError(checked.error()));
    if (!hasGuideExtension(destination))
        return refusedGuide;
    const QString target = QFileInfo(destination.toLocalFile()).absoluteFilePath();
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        if (auto replaceable = validateReplacement(target); !replaceable)
            return failure(replaceable.error());

    auto staged = StagedFolder::make(target, QStringLiteral("Guide.captureguide"));
    if (!staged)
        return failure(GuidePackageError(staged.error()));
    for (const QUuid& id : sortedResourceIDs(checked->document())) {
        checkCancellation();
        const auto image = checked->resources().constFind(id);
        if (image == checked->resources().cend())
            return refusedGuide;
        const QUrl stepPackage =
            QUrl::fromLocalFile(staged->path() + QLatin1Char('/') + resourceFolderName(id));
        // The guide's own flush below writes every step package to disk.
        if (auto written =
                ProjectPackage::write(*image, std::nullopt, stepPackage, {.flushes = false});
            !written)
            return failure(guidePackageError(written.error()));
    }
    VISTREL_TRY(const QByteArray manifest, encodedManifest(checked->document()));
    if (auto written = FileIO::writeNew(staged->path() + QLatin1Char('/') + manifestName, manifest);
        !written)
        return failure(GuidePackageError(written.error()));
    const auto built = ProjectDirectory::open(staged->path());
    if (!built)
        return refusedFolder;
    if (auto walked = GuidePackageMeasure::treeBytes(*built, maximumPackageBytes); !walked)
        return failure(walked.error());
    checkCancellation();
    if (auto flushed = staged->flush(); !flushed)
        return failure(GuidePackageError(flushed.error()));
    return GuidePublishing::publish(*staged, &validateReplacement);
}

Result<GuidePackage::Summary, GuidePackageError> GuidePackage::summary(const QUrl& package) {
    const QString path = package.toLocalFile();
    const auto folder = ProjectDirectory::open(path);
    if (!folder)
        return refusedFolder;
    const auto bytes = folder->read(manifestName, maximumManifestBytes);
    if (!bytes)
        return refusedFolder;
    VISTREL_TRY(const GuideManifest manifest, decodeManifest(*bytes));
    // The date of the folder the manifest was read from, through its descriptor.
    struct stat status {};
    if (::fstat(folder->fd(), &status) != 0)
        return failure(GuidePackageError(FileError::current(FileFailure::cannotOpen, path)));
    const qint64 milliseconds =
        qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return Summary{manifest.document.id, manifest.document.title,
                   std::int64_t(manifest.document.steps.size()),
                   QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc())};
}

Result<GuideSnapshot, GuidePackageError> GuidePackage::read(const QUrl& package) {
    if (!hasGuideExtension(package))
        return refusedGuide;
    VISTREL_TRY(const OpenedManifest opened, openManifest(package.toLocalFile()));
    if (auto measured = measure(opened, {}); !measured)
        return failure(measured.error());
    qint64 budget = maximumPackageBytes - opened.bytes;
    GuideResources resources;
    for (const QUuid& id : opened.manifest.resources) {
        checkCancellation();
        const auto step = opened.package.directory(resourceFolderName(id));
        if (!step)
            return refusedFolder;
        auto imported = ProjectPackage::read(*step, budget);
        if (!imported)
            return failure(guidePackageError(imported.error()));
        budget -= imported->encodedByteCount;
        resources.insert(id, std::move(imported->snapshot));
    }
    auto snapshot = GuideSnapshot::make(opened.manifest.document, std::move(resources));
    if (!snapshot)
        return failure(guidePackageError(snapshot.error()));
    return std::move(snapshot).value();
}

} // namespace vistrel
