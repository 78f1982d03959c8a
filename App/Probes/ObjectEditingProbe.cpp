#include "App/Probes/ObjectEditingProbe.h"

#include "App/Guides/GuideFileOperations.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotWorkspace.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/DocumentStore.h"

#include <QImage>
#include <QTemporaryDir>

#include <stdexcept>

namespace vistrel {

namespace {

std::unique_ptr<ShotWorkspace> privateWorkspace(const QString& root) {
    auto library = DocumentStore::make(root);
    if (!library)
        throw std::runtime_error(library.error().message().toStdString());
    ShotWorkspaceServices services;
    services.store = std::make_shared<LibraryShotStore>(*library);
    services.rendering = std::make_shared<RendererShotRendering>();
    services.pasteboard = std::make_shared<InMemoryPasteboard>();
    services.defaults = UserDefaults::inMemory();
    services.dragRoot = root + QStringLiteral("/../Drags");
    return std::make_unique<ShotWorkspace>(std::move(services));
}

} // namespace

Task<Json> ObjectEditingProbe::run() {
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no private folder");
    const std::unique_ptr<ShotWorkspace> workspace =
        privateWorkspace(folder.filePath(QStringLiteral("Library/Documents")));
    QImage source(640, 400, QImage::Format_ARGB32);
    source.fill(QColor(40, 120, 200));
    const auto asset = ImageAsset::prepareCapture(source);
    if (!asset)
        throw std::runtime_error("no source image");
    QDir().mkpath(folder.filePath(QStringLiteral("Projects")));
    std::map<QString, bool> checks = co_await ProjectFileOperations::verifyPrivatePersistence(
        *workspace, *asset, folder.filePath(QStringLiteral("Projects")));
    QDir().mkpath(folder.filePath(QStringLiteral("GuideFiles")));
    checks.merge(co_await GuideFileOperations::verifyPrivatePersistence(
        *asset, folder.filePath(QStringLiteral("GuideFiles"))));
    Json map = Json::object();
    bool passed = true;
    for (const auto& [name, value] : checks) {
        map[name.toStdString()] = value;
        passed = passed && value;
    }
    co_return Json{{"passed", passed}, {"checks", map}};
}

} // namespace vistrel
