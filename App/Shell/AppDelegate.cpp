#include "App/Shell/AppDelegate.h"

#include "App/Shell/ShellAlert.h"

#include "App/Capture/CaptureService.h"
#include "App/Clips/ClipRecorderBridge.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/Window/ClipWindowController.h"
#include "App/Clips/Window/MediaPreviewPlayer.h"
#include "App/Intents/AppAutomationBridge.h"
#include "App/Intents/AutomationBusService.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Palette/CaptureCountdownController.h"
#include "App/Palette/ClipboardCaptureConfirmation.h"
#include "App/Recording/ClipRecorder.h"
#include "App/Recording/ClipSessionRegistry.h"
#include "App/Settings/AppAppearance.h"
#include "App/Shell/ActivationPolicy.h"
#include "App/Shell/CapturePaletteBridge.h"
#include "App/Shell/CaptureServiceBridge.h"
#include "App/Shell/ClipWorkspaceBridge.h"
#include "App/Shell/CompositionBridge.h"
#include "App/Shell/DesktopNotice.h"
#include "App/Shell/GuidesBridge.h"
#include "App/Shell/LibraryBridge.h"
#include "App/Shell/MenuBarIcon.h"
#include "App/Shell/ProjectsBridge.h"
#include "App/Shell/ScrollCaptureBridge.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shell/SingleInstance.h"
#include "App/Shell/WindowShortcuts.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/RecordingStopShortcut.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "App/Shot/EditorShotEditors.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotWorkspace.h"
#include "App/Sound/ProductFeedback.h"
#include "App/Text/TextControllerShotTexts.h"
#include "App/Updates/OmbrixUpdater.h"
#include "Platform/Displays/ConnectedDisplays.h"
#include "Platform/Pasteboard/GeneralPasteboard.h"

#include "VistrelKit/Capture/CaptureRegionStore.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace vistrel {

namespace {

const QStringList firstInstallationKeys{
    QStringLiteral("captureReplacementMode"), QStringLiteral("captureSetupCompleted"),
    QStringLiteral("captureShortcutID"),      QStringLiteral("shortcutChoice"),
    QStringLiteral("captureReplaceDisplay"),  QStringLiteral("captureReplaceRegion")};

bool runsHidden() {
    return ActivationPolicy::shared().current() == ActivationPolicy::Kind::prohibited;
}

std::unique_ptr<ShellCaptureService> makeCaptureService(UserDefaults& defaults) {
    CaptureService::Sources sources;
    sources.regionStore = CaptureRegionStore::production(defaults, &runsHidden);
    return std::make_unique<CaptureServiceBridge>(
        std::make_unique<CaptureService>(std::move(sources)));
}

// The shot windows over the library at `root`; none when the library cannot be opened.
std::shared_ptr<ShotWorkspaceBridge>
makeShotWorkspace(const std::shared_ptr<UserDefaults>& defaults, const QString& root) {
    auto library = DocumentStore::make(root);
    if (!library) {
        QMessageBox alert;
        prepareAlert(alert, QMessageBox::Critical, L10n::checkpointFailed(),
                     library.error().message());
        alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
        alert.exec();
        return nullptr;
    }
    // The clip library and the staged recordings lie beside the shots ("Clips", "ClipStaging").
    const QString libraryRoot = QDir::cleanPath(root + QStringLiteral("/.."));
    auto made = ClipStore::make(libraryRoot + QStringLiteral("/Clips"));
    if (!made)
        qWarning("vistrel: the clip library could not be opened: %s",
                 qPrintable(made.error().message()));
    const std::shared_ptr<ClipStore> clips = made ? *made : nullptr;
    const auto pasteboard = std::make_shared<GeneralPasteboard>();
    ShotWorkspaceServices services;
    services.store = std::make_shared<LibraryShotStore>(
        *library, clips, libraryRoot + QStringLiteral("/ClipStaging"));
    services.rendering = std::make_shared<RendererShotRendering>();
    services.pasteboard = pasteboard;
    services.editors = std::make_shared<EditorShotEditors>(pasteboard, defaults);
    services.texts = std::make_shared<TextControllerShotTexts>();
    services.defaults = defaults;
    return std::make_shared<ShotWorkspaceBridge>(
        std::make_unique<ShotWorkspace>(std::move(services)), root, clips);
}

// The clip side over the shot workspace's library: its clip store (so that storage maintenance
// sees the clips' leases), "ClipStaging" beside it and the recorder with its panel.
std::unique_ptr<ShellClipWorkspace> makeClipWorkspace(ShellShotWorkspace& shots) {
    auto* bridge = dynamic_cast<ShotWorkspaceBridge*>(&shots);
    if (!bridge || !bridge->clipStore())
        return nullptr;
    const QString libraryRoot = QDir::cleanPath(bridge->storeRoot() + QStringLiteral("/.."));
    ClipRecorder::Parts parts;
    parts.staging = libraryRoot + QLatin1Char('/') + ClipWorkspace::stagingName;
    parts.timeouts = ClipLifecycleTimeouts{.authorization = 120,
                                           .preparation = 5,
                                           .start = 5,
                                           .firstFrame = 5,
                                           .stopTotal = 20,
                                           .stage = 10,
                                           .handoff = 120};
    auto recorder = std::make_unique<ClipRecorder>(std::move(parts));
    ClipRecorder& shellRecorder = *recorder;
    ShotWorkspace& images = bridge->workspace();
    ClipWorkspaceServices services;
    services.store = bridge->clipStore();
    services.recorder =
        std::make_unique<ClipRecorderBridge>(std::move(recorder), ClipSessionRegistry::shared());
    services.releaseShotFocus = [images = QPointer<ShotWorkspace>(&images)] {
        if (images)
            images->restorePriorApp();
    };
    services.promiseWrites = &images.promiseWrites();
    services.mixStaged = &ClipStagingRecovery::mixTracks;
    services.makeController =
        [images = QPointer<ShotWorkspace>(&images),
         folders = images.outputFolders().shared_from_this()](
            ClipControllerRequest request) -> std::unique_ptr<ClipController> {
        ClipWindowServices window{
            .images = images, .outputFolders = folders, .makePlayer = [](QWidget& viewParent) {
                return std::make_unique<MediaPreviewPlayer>(&viewParent);
            }};
        return std::make_unique<ClipWindowController>(std::move(request), std::move(window));
    };
    return std::make_unique<ClipWorkspaceBridge>(
        std::make_unique<ClipWorkspace>(libraryRoot, std::move(services)), shellRecorder,
        ClipSessionRegistry::shared());
}

} // namespace

AppDelegate::Environment
AppDelegate::Environment::production(std::shared_ptr<UserDefaults> defaults) {
    Environment environment;
    environment.defaults = defaults.get();
    environment.capture = makeCaptureService(*defaults);
    // Project packages are the shot workspace's work: the shell reaches them through the one
    // workspace made here.
    const auto madeWorkspace = std::make_shared<std::weak_ptr<ShotWorkspaceBridge>>();
    environment.makeWorkspace = [defaults, madeWorkspace](std::optional<QString> storeRoot) {
        auto workspace =
            makeShotWorkspace(defaults, storeRoot.value_or(DocumentStore::defaultRoot()));
        *madeWorkspace = workspace;
        return std::shared_ptr<ShellShotWorkspace>(std::move(workspace));
    };
    environment.makeProjects = [madeWorkspace]() -> std::unique_ptr<ShellProjects> {
        if (madeWorkspace->expired())
            return nullptr;
        return std::make_unique<ProjectsBridge>(*madeWorkspace);
    };
    environment.makeGuides = [madeWorkspace](QString guidesRoot) -> std::unique_ptr<ShellGuides> {
        return std::make_unique<GuidesBridge>(std::move(guidesRoot), *madeWorkspace);
    };
    environment.makeHotKeys = [](const ShortcutProfile& profile, ShortcutRecovery& recovery,
                                 std::function<void(CaptureShortcutCommand)> action) {
        return HotKeys::make(profile, recovery, std::move(action));
    };
    environment.makeSetup = [](UserDefaults& settings, ShortcutRecovery& recovery,
                               OnboardingController::Operations operations) {
        return std::make_unique<OnboardingController>(settings, recovery, std::move(operations));
    };
    environment.makeSettings =
        [madeWorkspace](
            UserDefaults& settings, ShortcutRecovery& recovery,
            SettingsController::Options options) -> std::unique_ptr<SettingsController> {
        const auto workspace = madeWorkspace->lock();
        if (!workspace)
            return nullptr;
        return std::make_unique<SettingsController>(workspace->workspace(), settings, recovery,
                                                    std::move(options));
    };
    environment.makeImageComposition = &CompositionBridge::make;
    environment.makeLibrary = &LibraryBridge::make;
    environment.makeScrollCapture = [] { return std::make_unique<ScrollCaptureBridge>(); };
    environment.makeClips = &makeClipWorkspace;
    environment.runAlert = [](QMessageBox& alert) { return alert.exec(); };
    environment.instanceSocket = SingleInstance::defaultSocketPath();
    // X11 lets every client read the screen.
    environment.capturePermission = [] { return true; };
    environment.connectedDisplays = &connectedDisplayIDs;
    environment.trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
    environment.notify = [notice = std::make_shared<DesktopNotice>()](const QString& title,
                                                                      const QString& text) {
        notice->show(title, text);
    };
    environment.makeCapturePalette = [defaults] {
        return CapturePaletteBridge::production(defaults);
    };
    environment.makeAutomationBus = []() -> std::unique_ptr<QObject> {
        auto service = std::make_unique<AutomationBusService>();
        // Another copy (a sample run) may own the name; the addresses still work.
        if (!service->publish())
            qWarning("vistrel: the automation intents are not on the session bus");
        return service;
    };
    environment.makeUpdater = [defaults](std::function<bool()> canRelaunch,
                                         std::function<void()> requestTermination,
                                         std::function<void(const QString&)> relaunchAfterQuit) {
        return OmbrixUpdater::production(*defaults, std::move(canRelaunch),
                                         std::move(requestTermination),
                                         std::move(relaunchAfterQuit));
    };
    environment.replyToTermination = [](bool quits) {
        // exit, not quit: a Quit event is the session manager ending the session, which is
        // taken into the quit sequence (TerminationRequests).
        if (quits)
            QCoreApplication::exit(0);
    };
    return environment;
}

AppDelegate::AppDelegate(CommandLine commandLine, Environment environment)
    : m_commandLine(std::move(commandLine))
    , m_defaults(environment.defaults)
    , m_capture(std::move(environment.capture))
    , m_makeWorkspace(std::move(environment.makeWorkspace))
    , m_makeHotKeys(std::move(environment.makeHotKeys))
    , m_runAlert(std::move(environment.runAlert))
    , m_capturePermission(std::move(environment.capturePermission))
    , m_connectedDisplays(std::move(environment.connectedDisplays))
    , m_replyToTermination(std::move(environment.replyToTermination))
    , m_instanceSocket(std::move(environment.instanceSocket))
    , m_showsTrayIcon(environment.showsTrayIcon)
    , m_trayAvailable(std::move(environment.trayAvailable))
    , m_notify(std::move(environment.notify))
    , m_makeClips(std::move(environment.makeClips))
    , m_makeScrollCapture(std::move(environment.makeScrollCapture))
    , m_makeCapturePalette(std::move(environment.makeCapturePalette))
    , m_makeImageComposition(std::move(environment.makeImageComposition))
    , m_makeLibrary(std::move(environment.makeLibrary))
    , m_makeRecordingStopRegistry(std::move(environment.makeRecordingStopRegistry))
    , m_makeGuides(std::move(environment.makeGuides))
    , m_makeProjects(std::move(environment.makeProjects))
    , m_makeSetup(std::move(environment.makeSetup))
    , m_makeSettings(std::move(environment.makeSettings))
    , m_choosePackage(std::move(environment.choosePackage))
    , m_probes(std::move(environment.probes))
    , m_probeExit(environment.probeExit ? std::move(environment.probeExit)
                                        : [](int status) { QCoreApplication::exit(status); })
    , m_probeRunsHidden(environment.probeRunsHidden
                            ? std::move(environment.probeRunsHidden)
                            : [] { return ActivationPolicy::shared().isHiddenRun(); })
    , m_recognizeText(environment.recognizeText ? std::move(environment.recognizeText)
                                                : &AppDelegate::recognizeShotText)
    , m_makeAutomationBus(std::move(environment.makeAutomationBus))
    , m_makeUpdater(std::move(environment.makeUpdater))
    , m_relaunchAfterQuit(std::move(environment.relaunchAfterQuit))
    , m_shortcutRecovery(std::make_unique<ShortcutRecovery>(*m_defaults))
    , m_shortcutQuitNotice(*m_defaults, [this] { return m_shortcutRecovery->openGuide(); })
    , m_tasks(MainExecutor::shared()) {
    Q_ASSERT(m_defaults && m_capture && m_makeWorkspace);
    m_shortcutQuitNotice.turnedOffInDesktop = [this](const ShortcutChord& chord) {
        const ShortcutObservationHistory::Entry* entry = m_shortcutRecovery->history().entry(chord);
        return entry && entry->firstKnown &&
               entry->firstKnown->state == SystemShortcutState::enabled &&
               entry->current.state == SystemShortcutState::disabled;
    };
    m_clipboardConfirmation = std::make_unique<ClipboardCaptureConfirmation>();
    // Queued: the failure may be found on the writing thread.
    connect(
        m_defaults, &UserDefaults::saveFailed, this,
        [this] { showWorkspaceError(L10n::checkpointFailed()); }, Qt::QueuedConnection);
}

AppDelegate::~AppDelegate() {
    // A capture request still waiting ends now, not never.
    m_automationCapture.cancel();
    if (m_automationRouter && AppAutomationBridge::router == m_automationRouter.get())
        AppAutomationBridge::router = nullptr;
    m_automationBus.reset();
    // The hot keys, the recorder and the updater call back into the delegate; they go first.
    m_updater.reset();
    m_hotKeys.reset();
    m_recordingStopShortcut.reset();
    // The library window reads the clip workspace: it goes first.
    m_library.reset();
    m_clips.reset();
    delete m_statusItem;
}

void AppDelegate::applicationDidFinishLaunching() {
    m_defaults->registerDefaults(
        {{QStringLiteral("automaticCopy"), true}, {QStringLiteral("closeAfterDragOut"), true}});

    if (dispatchProbe(ProbeDispatch::Group::launch) || refuseSecondInstance())
        return;
    // What a copy killed while saving the settings left beside them; a sample run shares the
    // file with the running copy, so it leaves them be.
    if (!m_commandLine.has(QStringLiteral("--sample")))
        m_defaults->removeStaleTemporaries();
    // Dark mode, high contrast and reduced motion come from the desktop from now on.
    ChromeEnvironment::shared().followDesktop();
    ProductFeedback::prepare();

    // A "--sample" run skips the single-instance test, so it must never share the running
    // copy's library: its store and everything beside it live in a private folder.
    std::optional<QString> storeRoot;
    if (m_commandLine.has(QStringLiteral("--sample")))
        storeRoot = QDir(QDir::tempPath())
                        .filePath(QStringLiteral("Vistrel-Sample-%1/Documents")
                                      .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    m_workspace = m_makeWorkspace(storeRoot);
    if (!m_workspace) {
        emit launchEnded();
        return;
    }
    AppAppearance::apply(AppAppearance::selected(*m_defaults), ChromeEnvironment::shared());
    if (dispatchProbe(ProbeDispatch::Group::afterWorkspace))
        return;

    m_workspace->purgeDragFiles();
    markFirstInstallation();
    m_mainMenu = makeMainMenu();
    installWindowShortcuts();
    wireWorkspace();
    buildRecording();
    wireCapture();
    registerShortcut();
    m_workspace->enqueueAutomaticStorage();
    createStatusItem();
    m_statusMenu = makeStatusMenu();
    if (m_statusItem)
        m_statusItem->setContextMenu(m_statusMenu.get());
    offerStatusMenuHint();
    startUpdater();
    m_launched = true;

    publishAutomation();
    if (!m_pendingOpenFiles.isEmpty()) {
        importFiles(std::exchange(m_pendingOpenFiles, {}));
    } else if (m_commandLine.has(QStringLiteral("--sample"))) {
        // The sample shows alone.
        openSample();
        return;
    }
    if (OnboardingController::shouldShow(*m_defaults))
        showSetup();
}

bool AppDelegate::refuseSecondInstance() {
    if (m_commandLine.hasArgumentStartingWith(QStringLiteral("--self-test")) ||
        m_commandLine.has(QStringLiteral("--sample")) || m_instanceSocket.isEmpty())
        return false;
    m_singleInstance = std::make_unique<SingleInstance>(m_instanceSocket);
    connect(m_singleInstance.get(), &SingleInstance::itemsReceived, this, &AppDelegate::openItems);
    // Without a tray, launching again is how the user reaches the menu.
    // Launching again is also how setup that was put off comes back.
    m_singleInstance->plainLaunchOpensMenu = [this] {
        return m_launched && (!trayAvailable() || reopenShowsSetup());
    };
    connect(m_singleInstance.get(), &SingleInstance::menuRequested, this,
            [this] { applicationShouldHandleReopen(hasVisibleWindows()); });
    const QStringList forwarded = m_commandLine.openItems();
    const auto claimed = m_singleInstance->claim(forwarded);
    if (!claimed) {
        // Two copies would write one library at once: no start without the guard.
        qCritical("vistrel: cannot make sure only one copy runs: %s", qPrintable(claimed.error()));
        m_singleInstance.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return true;
    }
    const std::optional<SingleInstance::RunningCopy>& running = *claimed;
    if (!running)
        return false;
    // What this copy was asked to open now opens in the running one; only a plain second
    // launch that did not open the running copy's menu is told that the application runs.
    if (forwarded.isEmpty() && !running->openedMenu) {
        QMessageBox alert;
        prepareAlert(alert, QMessageBox::Information, L10n::alreadyRunningTitle(),
                     L10n::alreadyRunningHelp(running->location.isEmpty() ? QStringLiteral("Ombrix")
                                                                          : running->location));
        alert.setObjectName(QStringLiteral("alreadyRunning"));
        alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
        m_runAlert(alert);
    }
    emit launchEnded();
    return true;
}

void AppDelegate::markFirstInstallation() {
    for (const QString& key : firstInstallationKeys) {
        if (m_defaults->value(key))
            return;
    }
    (void)m_defaults->set(QStringLiteral("captureReplacementMode"), true);
}

void AppDelegate::wireWorkspace() {
    QPointer<AppDelegate> self(this);
    m_workspace->onError = [self](QString message) {
        if (self)
            self->showWorkspaceError(message);
    };
    m_workspace->onOutputFailure = [self](QString message) {
        if (self)
            self->collectOutputFailure(message);
    };
    m_workspace->onImageFileDrop = [self](QUrl file, QPointF point, QWidget* window) {
        if (self)
            self->importImage(file, point, window);
    };
    m_workspace->onCombineSnapshots = [self](std::vector<RenderSnapshot> snapshots) {
        if (self && self->m_makeImageComposition)
            self->compositionController().loadSnapshots(std::move(snapshots), true);
    };
}

void AppDelegate::wireCapture() {
    QPointer<AppDelegate> self(this);
    auto& callbacks = m_capture->callbacks;
    callbacks.onCapture = [self](ImageAsset::Pointer asset, QString title, QRectF frame) {
        if (self)
            self->onCapture(std::move(asset), std::move(title), frame);
    };
    callbacks.onFullDisplayCapture = [self](auto captures, auto failures) {
        if (self)
            self->onFullDisplayCapture(std::move(captures), std::move(failures));
    };
    callbacks.onCountdownChanged = [self](std::optional<int> remaining) {
        if (self)
            self->onCountdownChanged(remaining);
    };
    callbacks.onError = [self](ShellCaptureService::Failure failure) {
        if (self)
            self->onCaptureError(failure);
    };
    callbacks.onCancel = [self] {
        if (self)
            self->onCaptureCancel();
    };
    callbacks.onInterrupted = [self] {
        if (self)
            self->onCaptureInterrupted();
    };
    wireScrollCapture();
}

void AppDelegate::collectOutputFailure(const QString& message) {
    if (m_terminating && !m_outputFailuresDuringTermination.contains(message))
        m_outputFailuresDuringTermination.append(message);
}

void AppDelegate::showWorkspaceError(const QString& message) {
    if (m_terminating)
        return;
    QMessageBox alert;
    prepareAlert(alert, QMessageBox::Warning, message);
    alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
    runWorkAlert(alert);
}

int AppDelegate::runWorkAlert(QMessageBox& alert) {
    m_workAlerts.push_back(&alert);
    const int answer = m_runAlert(alert);
    std::erase_if(m_workAlerts,
                  [&](const QPointer<QMessageBox>& shown) { return !shown || shown == &alert; });
    // Quitting began while the alert was open: nothing else may stay open either.
    if (m_terminating)
        dismissWorkAlerts();
    return answer;
}

void AppDelegate::dismissWorkAlerts() {
    for (const QPointer<QMessageBox>& alert : m_workAlerts) {
        if (alert)
            alert->done(0);
    }
}

void AppDelegate::applicationDidBecomeActive() {
    if (m_commandLine.hasArgumentStartingWith(QStringLiteral("--self-test")) || !m_hotKeys)
        return;
    registerShortcut();
}

} // namespace vistrel
