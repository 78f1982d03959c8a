#include "App/Probes/ObjectEditingProbe.h"

#include "App/Guides/GuideFileOperations.h"
#include "App/Library/ApplicationRecentWorkspace.h"
#include "App/Library/RecentController.h"
#include "App/Shell/AppDelegate.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotWorkspace.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"
#include "VistrelKit/Shot/PinPreferences.h"

#include <QImage>
#include <QTemporaryDir>

#include <stdexcept>

namespace vistrel {

namespace {

// Records each returned check; the first false one ends the run with its name.
void recordChecks(std::map<QString, bool>& checks, const std::map<QString, bool>& returned) {
    for (const auto& [name, held] : returned) {
        checks[name] = held;
        if (!held)
            throw std::runtime_error(name.toStdString());
    }
}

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

// The library check's fixture: two stored shots, the first with saved text holding the token
// and the tag 업무.
Task<void> storeLibraryFixture(DocumentStore& library) {
    const std::vector<QColor> fills = {QColor(200, 60, 40), QColor(40, 160, 90)};
    const QString text = QStringLiteral("NATIVE_SAVED_TOKEN");
    const QStringList tags = {QString::fromUtf8("업무")};
    for (std::size_t index = 0; index < fills.size(); ++index) {
        QImage image(320, 200, QImage::Format_ARGB32);
        image.fill(fills[index]);
        const auto asset = ImageAsset::prepareCapture(image);
        if (!asset)
            throw std::runtime_error("no fixture image");
        const ShotDocument document = ShotDocument::make(
            QUuid::createUuid(), QStringLiteral("Library"), (*asset)->pixelSize());
        const RenderSnapshot snapshot(*asset, document, DocumentAssets::empty());
        const auto stored = co_await library.checkpoint(snapshot);
        if (!stored)
            throw std::runtime_error("the fixture shot was not stored");
        if (index == 0) {
            // Named, not a braced temporary in the co_await: GCC 12 destroys such a temporary
            // twice.
            DocumentStore::TextSave save{
                snapshot, TextRecognitionConfiguration(), text, text, {}, std::nullopt};
            const auto saved = co_await library.saveText(std::move(save));
            if (!saved)
                throw std::runtime_error("the fixture text was not stored");
            const auto tagged = co_await library.setTags(document.id, tags);
            if (!tagged)
                throw std::runtime_error("the fixture tag was not stored");
        }
    }
}

Task<std::map<QString, bool>> verifyLibrary(const QString& root) {
    const std::unique_ptr<ShotWorkspace> workspace = privateWorkspace(root);
    const std::shared_ptr<DocumentStore> library =
        static_cast<const LibraryShotStore&>(*workspace->storeService()).library();
    co_await storeLibraryFixture(*library);
    co_return co_await RecentController::verifyDetachedLibrary(
        std::make_shared<ApplicationRecentWorkspace>(*workspace, library, nullptr));
}

} // namespace

Task<Json> ObjectEditingProbe::run() {
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no private folder");
    const QString storeRoot = folder.filePath(QStringLiteral("Library/Documents"));
    const auto bridge =
        std::make_shared<ShotWorkspaceBridge>(privateWorkspace(storeRoot), storeRoot);
    // The synthetic display of the automation check shows this image: 400 × 300 pixels.
    QImage source(400, 300, QImage::Format_ARGB32);
    source.fill(QColor::fromRgbF(0.2f, 0.4f, 0.8f));
    const auto asset = ImageAsset::prepareCapture(source);
    if (!asset)
        throw std::runtime_error("no source image");
    std::map<QString, bool> checks;
    QDir().mkpath(folder.filePath(QStringLiteral("Projects")));
    recordChecks(checks, PinPreferences::verifyPrivateStore());
    recordChecks(checks,
                 co_await ProjectFileOperations::verifyPrivatePersistence(
                     bridge->workspace(), *asset, folder.filePath(QStringLiteral("Projects"))));
    QDir().mkpath(folder.filePath(QStringLiteral("GuideFiles")));
    recordChecks(checks, co_await GuideFileOperations::verifyPrivatePersistence(
                             *asset, folder.filePath(QStringLiteral("GuideFiles"))));
    recordChecks(checks,
                 co_await verifyLibrary(folder.filePath(QStringLiteral("LibraryCheck/Documents"))));
    recordChecks(checks, co_await AppDelegate::verifySyntheticAutomationCapture(bridge, source));
    Json map = Json::object();
    for (const auto& [name, value] : checks)
        map[name.toStdString()] = value;
    co_return Json{{"passed", true}, {"checks", map}};
}

} // namespace vistrel
