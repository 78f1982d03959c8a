#include "App/Probes/ObjectEditingProbe.h"

#include "App/Guides/GuideFileOperations.h"
#include "App/Library/ApplicationRecentWorkspace.h"
#include "App/Library/RecentController.h"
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
    const std::unique_ptr<ShotWorkspace> workspace =
        privateWorkspace(folder.filePath(QStringLiteral("Library/Documents")));
    QImage source(640, 400, QImage::Format_ARGB32);
    source.fill(QColor(40, 120, 200));
    const auto asset = ImageAsset::prepareCapture(source);
    if (!asset)
        throw std::runtime_error("no source image");
    QDir().mkpath(folder.filePath(QStringLiteral("Projects")));
    std::map<QString, bool> checks = PinPreferences::verifyPrivateStore();
    checks.merge(co_await ProjectFileOperations::verifyPrivatePersistence(
        *workspace, *asset, folder.filePath(QStringLiteral("Projects"))));
    QDir().mkpath(folder.filePath(QStringLiteral("GuideFiles")));
    checks.merge(co_await GuideFileOperations::verifyPrivatePersistence(
        *asset, folder.filePath(QStringLiteral("GuideFiles"))));
    checks.merge(co_await verifyLibrary(folder.filePath(QStringLiteral("LibraryCheck/Documents"))));
    Json map = Json::object();
    bool passed = true;
    for (const auto& [name, value] : checks) {
        map[name.toStdString()] = value;
        passed = passed && value;
    }
    co_return Json{{"passed", passed}, {"checks", map}};
}

} // namespace vistrel
