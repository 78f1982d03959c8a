#include "App/Probes/TextFunctionalProbe.h"

#include "App/Probes/NativeStress.h"
#include "App/Probes/QuitProbeFolder.h"
#include "App/Shell/ActivationPolicy.h"
#include "App/Shell/ProbeDispatch.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"
#include "App/Text/TextController.h"
#include "App/Text/Translation/SystemTranslationState.h"
#include "Platform/Pasteboard/GeneralPasteboard.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/Library/DocumentStore.h"

#include <QDir>

#include <exception>

namespace vistrel {

namespace {

const QString textScope = QStringLiteral(
    "Production controller/request/copy/delegate transitions with injected workers, private "
    "pasteboard and native marked-text methods. No display/render, OS input, audio, Vision "
    "request, Apple session/availability/model or network. Platform consent/IME candidate UI "
    "and macOS14.4 runtime popover are not verified.");

// The checks rest on a run nobody can see and on a shot its workspace still holds: a run that
// breaks either is set up wrongly, and stops.
void requireHidden(const std::function<bool()>& runsHidden) {
    if (!runsHidden())
        throw OutputError(QStringLiteral(
            "Requires prohibited activation, inactive application and zero visible windows"));
}

void requireOpen(const QPointer<ShotController>& shot) {
    const ShotWorkspace* workspace = shot ? shot->workspace() : nullptr;
    if (!workspace || shot->isClosing() || workspace->shot(shot->id()) != shot.data())
        throw OutputError(QStringLiteral("The hidden shot is not open in its workspace"));
}

std::unique_ptr<ShotWorkspace> textWorkspace(const QString& root,
                                             std::shared_ptr<UserDefaults> defaults,
                                             std::shared_ptr<Pasteboard> general) {
    auto library = DocumentStore::make(root);
    if (!library)
        throw OutputError(library.error().message());
    ShotWorkspaceServices services;
    services.store = std::make_shared<LibraryShotStore>(*library);
    services.rendering = std::make_shared<RendererShotRendering>();
    services.pasteboard = std::move(general);
    services.defaults = std::move(defaults);
    services.outputFolders = OutputFolderPreferences::unconfiguredForFunctionalChecks();
    return std::make_unique<ShotWorkspace>(std::move(services));
}

Task<Json> runOnHiddenShot(QString root, std::shared_ptr<UserDefaults> defaults) {
    // The workspace's own clipboard: the checks must leave it alone.
    const auto general = std::make_shared<GeneralPasteboard>();
    const std::unique_ptr<ShotWorkspace> workspace = textWorkspace(root, defaults, general);
    auto session = std::make_shared<DocumentSession>(NativeStress::fixture(192, 128, 3),
                                                     QStringLiteral("Functional fixture"));
    const QUuid id = session->document().id;
    ShotWorkspace::Presentation hidden;
    hidden.show = false;
    hidden.activate = false;
    (void)workspace->present(std::move(session), hidden);
    const QPointer<ShotController> shot = workspace->shot(id);
    if (!shot)
        throw OutputError(ImageFailure::encoding);

    Json record;
    std::exception_ptr failure;
    try {
        record = co_await TextFunctionalProbe::runChecks(shot, *general);
    } catch (...) {
        failure = std::current_exception();
    }
    if (shot)
        co_await shot->closeAndWait();
    co_await workspace->waitForCheckpoints();
    (void)defaults->remove(ShotController::placementKey(id));
    if (failure)
        std::rethrow_exception(failure);
    co_return record;
}

} // namespace

Task<Json> TextFunctionalProbe::run(std::shared_ptr<UserDefaults> defaults) {
    const QuitProbeFolder root = QuitProbeFolder::make(QStringLiteral("Vistrel-TextFunctional-"));
    Json record;
    std::exception_ptr failure;
    try {
        record = co_await runOnHiddenShot(root.path(), std::move(defaults));
    } catch (...) {
        failure = std::current_exception();
    }
    (void)QDir(root.path()).removeRecursively();
    if (failure)
        std::rethrow_exception(failure);
    co_return record;
}

Task<Json> TextFunctionalProbe::runChecks(QPointer<ShotController> shot, const Pasteboard& general,
                                          std::function<bool()> runsHidden) {
    if (!runsHidden)
        runsHidden = [] { return ActivationPolicy::shared().isHiddenRun(); };
    requireHidden(runsHidden);
    requireOpen(shot);
    const qint64 generalChanges = general.changeCount();
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();

    const TextController::FunctionalReport text =
        co_await TextController::runFunctionalChecks(shot, pasteboard);
    requireHidden(runsHidden);
    const SystemTranslationState::FunctionalReport translation =
        co_await SystemTranslationState::runFunctionalChecks(pasteboard);
    requireHidden(runsHidden);

    // Where both sides name a check or a metric, the translation's value stands.
    std::map<QString, bool> checks = translation.checks;
    checks.merge(std::map<QString, bool>(text.checks));
    std::map<QString, double> metrics = translation.metrics;
    metrics.merge(std::map<QString, double>(text.metrics));
    checks[QStringLiteral("general_pasteboard_unchanged")] =
        general.changeCount() == generalChanges;

    Json record = ProbeDispatch::mergedChecks({[&checks] { return checks; }}, textScope);
    record["metrics"] = Json::object();
    for (const auto& [name, value] : metrics)
        record["metrics"][name.toStdString()] = value;
    co_return record;
}

} // namespace vistrel
