#include "App/Probes/QuitProbe.h"

#include "App/Probes/NativeStress.h"
#include "App/Shell/ActivationPolicy.h"
#include "App/Shell/FunctionalProbe.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotController.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QGuiApplication>
#include <QWindow>

#include <chrono>
#include <cstdlib>

namespace vistrel {

namespace {

// The first edit: one solid redaction and the first crop.
EditState firstEdit(EditState edits) {
    Annotation redaction(AnnotationKind::redact);
    redaction.points = {{50, 50}, {250, 150}};
    redaction.color = InkColor::redInk;
    redaction.lineWidth = 4;
    redaction.fontSize = 28;
    redaction.fontWeight = AnnotationFontWeight::semibold;
    redaction.fillStyle = ShapeFillStyle::outline;
    redaction.redactionStyle = RedactionStyle::solid;
    redaction.mosaicBlockSize = 12;
    edits.crop = QuitProbe::firstCrop;
    edits.annotations = {redaction};
    return edits;
}

void commitOrFail(DocumentSession& session, const EditState& edits) {
    if (!session.commit(edits))
        throw OutputError(ImageFailure::encoding);
}

} // namespace

QuitProbe::Ending QuitProbe::Ending::process() {
    return {&FunctionalProbe::writeToStandardOutput, [](int status) { std::_Exit(status); }};
}

QuitProbe::QuitProbe(Identity identity, Ending ending)
    : m_identity(std::move(identity))
    , m_ending(std::move(ending)) {
}

QuitProbe::~QuitProbe() = default;

std::shared_ptr<ShellShotWorkspace> QuitProbe::makeWorkspace() {
    if (m_identity.namesRootFirst) {
        m_root = QuitProbeFolder::named(m_identity.folderPrefix);
        m_root->create();
    } else {
        m_root = QuitProbeFolder::make(m_identity.folderPrefix);
    }
    const QString storeRoot = m_root->file(QStringLiteral("store"));
    auto library = DocumentStore::make(storeRoot);
    if (!library)
        throw OutputError(library.error().message());
    ShotWorkspaceServices services;
    services.store = std::make_shared<LibraryShotStore>(*library);
    services.rendering = std::make_shared<RendererShotRendering>();
    // Nothing of the run reaches the user's settings.
    services.defaults = UserDefaults::inMemory();
    services.outputFolders = OutputFolderPreferences::unconfiguredForFunctionalChecks();
    addServices(services);
    return std::make_shared<ShotWorkspaceBridge>(std::make_unique<ShotWorkspace>(services),
                                                 storeRoot);
}

Task<void> QuitProbe::run(std::shared_ptr<ShellShotWorkspace> workspace,
                          std::function<void()> requestQuit) {
    try {
        co_await body(std::move(workspace), std::move(requestQuit));
    } catch (...) {
        fail(errorMessage(std::current_exception()));
    }
}

Task<void> QuitProbe::body(std::shared_ptr<ShellShotWorkspace> installed,
                           std::function<void()> requestQuit) {
    requireInvisible();
    const auto* bridge = dynamic_cast<const ShotWorkspaceBridge*>(installed.get());
    if (!m_root || !bridge)
        throw OutputError(ImageFailure::encoding);
    ShotWorkspace& workspace = bridge->workspace();
    const Shot shot = openFixtureShot(workspace);
    co_await workspace.waitForCheckpoints();
    co_await resumeOnMainThread();

    const std::uint64_t savedRevision = co_await startPendingOutput(shot);
    co_await resumeOnMainThread();
    if (!shot.controller)
        throw OutputError(ImageFailure::encoding);
    EditState newer = shot.session->document().edits;
    newer.crop = secondCrop;
    commitOrFail(*shot.session, newer);
    requireInvisible();

    const Visibility seen = visibility();
    Json record = requestKeys(shot);
    record["root"] = m_root->path().toStdString();
    record["document_id"] = encodeUuid(shot.session->document().id);
    record["saved_revision"] = savedRevision;
    record["checkpoint_revision"] = shot.session->document().revision;
    record["app_active_at_quit"] = seen.active;
    record["visible_windows_at_quit"] = seen.visibleWindows;
    record["quit_requested_uptime"] = QuitProbeFolder::uptime();
    const QByteArray text = QuitProbeFolder::serialized(record);
    m_root->writeAtomically(QStringLiteral("request.json"), text);
    m_ending.print(text + '\n');
    spawn(requestQuitSoon(shot, std::move(requestQuit)));
}

QuitProbe::Shot QuitProbe::openFixtureShot(ShotWorkspace& workspace) {
    auto session =
        std::make_shared<DocumentSession>(NativeStress::fixture(1200, 800, 3), m_identity.title);
    commitOrFail(*session, firstEdit(session->document().edits));
    // The shot gets its windows, a hold and its first checkpoint, and nothing reaches the screen.
    ShotWorkspace::Presentation hidden;
    hidden.show = false;
    hidden.activate = false;
    if (!workspace.present(session, hidden))
        throw OutputError(ImageFailure::encoding);
    ShotController* controller = workspace.shot(session->document().id);
    if (!controller)
        throw OutputError(ImageFailure::encoding);
    return {&workspace, controller, std::move(session)};
}

// The quit is asked for from a turn of its own, as a person's Quit would come, once the probe's
// run has returned.
Task<void> QuitProbe::requestQuitSoon(Shot shot, std::function<void()> requestQuit) {
    co_await yieldNow();
    checkCancellation();
    guarded([&] {
        requireInvisible();
        if (!shot.workspace || !shot.controller)
            throw OutputError(ImageFailure::encoding);
        beforeQuit(shot);
        requestQuit();
    });
}

void QuitProbe::fail(const QString& error) {
    if (m_failed)
        return;
    m_failed = true;
    const Visibility seen = visibility();
    const Json record{{"passed", false},
                      {"error", error.toStdString()},
                      {"root", m_root ? m_root->path().toStdString() : std::string()},
                      {"app_active", seen.active},
                      {"visible_windows", seen.visibleWindows}};
    // A record that cannot be written still ends the run as failed.
    try {
        m_ending.print(QuitProbeFolder::serialized(record) + '\n');
    } catch (const OutputError&) {
    }
    m_ending.exit(1);
}

void QuitProbe::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        fail(errorMessage(std::current_exception()));
    }
}

void QuitProbe::requireInvisible() const {
    const Visibility seen = visibility();
    if (ActivationPolicy::shared().current() != ActivationPolicy::Kind::prohibited || seen.active ||
        seen.visibleWindows > 0)
        throw OutputError(m_identity.invisibilityError);
}

QuitProbe::Visibility QuitProbe::visibility() {
    Visibility seen;
    // Active is having the focus, as the activation policy reads it.
    seen.active = QGuiApplication::focusWindow() != nullptr;
    for (const QWindow* window : QGuiApplication::allWindows())
        seen.visibleWindows += window->isVisible() ? 1 : 0;
    return seen;
}

Task<void> QuitProbe::pause() {
    co_await ContinuousClock::shared().sleep(std::chrono::milliseconds(5));
}

} // namespace vistrel
