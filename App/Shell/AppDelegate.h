#pragma once

#include "App/Kit/Controls/CaptureReadinessPresentation.h"
#include "App/Settings/SettingsController.h"
#include "App/Setup/OnboardingController.h"
#include "App/Shell/AutomationCaptureWaiter.h"
#include "App/Shell/CommandLine.h"
#include "App/Shell/FunctionalProbe.h"
#include "App/Shell/ProbeDispatch.h"
#include "App/Shell/ShellCapturePalette.h"
#include "App/Shell/ShellCaptureService.h"
#include "App/Shell/ShellClipWorkspace.h"
#include "App/Shell/ShellGuides.h"
#include "App/Shell/ShellImageComposition.h"
#include "App/Shell/ShellLibrary.h"
#include "App/Shell/ShellProjects.h"
#include "App/Shell/ShellScrollCapture.h"
#include "App/Shell/ShellShotWorkspace.h"
#include "App/Shortcuts/ShortcutQuitNotice.h"
#include "VistrelKit/Automation/AutomationCommandRouter.h"
#include "VistrelKit/Capture/ClipRecordingOptions.h"

#include "VistrelKit/Document/ImageFileImports.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Shortcuts/ShortcutProfile.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMessageBox;
class QScreen;
class QSystemTrayIcon;
class QWidget;

namespace vistrel {

class CaptureCountdownController;
class ClipboardCaptureConfirmation;
class HotKeys;
class OmbrixUpdater;
class RecordingStopRegistry;
class RecordingStopShortcut;
class ShortcutRecovery;
class SingleInstance;
class UserDefaults;
class WindowShortcuts;

// The application delegate: owns every long-lived object of the running application (the
// capture service, the shot workspace, the hot keys, the tray icon and its menu), wires them
// together at launch, passes every capture command through one gate and quits only after every
// open shot is written. Main thread only; callbacks it installs hold it weakly.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    using WorkspaceFactory =
        std::function<std::shared_ptr<ShellShotWorkspace>(std::optional<QString> storeRoot)>;

    // What the delegate is built over; production values unless a test injects its own.
    struct Environment {
        // The user's settings; not owned.
        UserDefaults* defaults = nullptr;
        std::unique_ptr<ShellCaptureService> capture;
        WorkspaceFactory makeWorkspace;
        // Builds the global hot keys; none leaves the application without them.
        std::function<std::unique_ptr<HotKeys>(const ShortcutProfile&, ShortcutRecovery&,
                                               std::function<void(CaptureShortcutCommand)>)>
            makeHotKeys;
        // Runs an alert modally and returns the button chosen (or the result code).
        std::function<int(QMessageBox&)> runAlert;
        // The single-instance socket; empty turns the test off.
        QString instanceSocket;
        // The screen-recording permission preflight.
        std::function<bool()> capturePermission;
        // The identifiers of the connected displays.
        std::function<std::vector<std::uint32_t>()> connectedDisplays;
        // Ends the process with the quit's reply (true: quit).
        std::function<void(bool)> replyToTermination;
        bool showsTrayIcon = true;
        // Whether the desktop shows tray icons now; none: it does.
        std::function<bool()> trayAvailable;
        // Tells the user something outside our windows: a desktop notification, else a small
        // window.
        std::function<void(const QString& title, const QString& text)> notify;
        // The recording, scrolling, palette and composition subsystems; none leaves their
        // commands disabled. The clip workspace (over the shot workspace's library) and
        // scrolling capture are built at launch, the palette and the composition window on
        // first use.
        std::function<std::unique_ptr<ShellClipWorkspace>(ShellShotWorkspace&)> makeClips;
        std::function<std::unique_ptr<ShellScrollCapture>()> makeScrollCapture;
        std::function<std::unique_ptr<ShellCapturePalette>()> makeCapturePalette;
        std::function<std::unique_ptr<ShellImageComposition>()> makeImageComposition;
        // The library window over the shot and clip workspaces, made on first use; none leaves
        // Recents disabled.
        std::function<std::unique_ptr<ShellLibrary>(ShellShotWorkspace&, ShellClipWorkspace*)>
            makeLibrary;
        // The back end of the recording-stop chord; none takes the X11 key grab.
        std::function<std::unique_ptr<RecordingStopRegistry>()> makeRecordingStopRegistry;
        // Guides over their folder, and project packages; built on first use, none leaves their
        // commands disabled.
        std::function<std::unique_ptr<ShellGuides>(QString guidesRoot)> makeGuides;
        std::function<std::unique_ptr<ShellProjects>()> makeProjects;
        // The first-run setup window, made for each showing; none leaves the application
        // without it.
        std::function<std::unique_ptr<OnboardingController>(UserDefaults&, ShortcutRecovery&,
                                                            OnboardingController::Operations)>
            makeSetup;
        // The settings window, made on the first request and kept; none leaves Settings
        // disabled.
        std::function<std::unique_ptr<SettingsController>(UserDefaults&, ShortcutRecovery&,
                                                          SettingsController::Options)>
            makeSettings;
        // Open panels: the path chosen (none when cancelled) reaches `chosen` later.
        std::function<void(const QString& title, const QString& folder, const QString& filter,
                           std::function<void(std::optional<QString>)> chosen)>
            choosePackage;
        // The self-test probes by flag; a flag without one reports that the build lacks it.
        ProbeDispatch::Entries probes;
        // Where a probe's verdict ends the process; none ends the event loop with its status.
        FunctionalProbe::Exit probeExit;
        // Whether nothing of the process can be seen when a probe ends; the activation policy
        // decides unless a test says.
        std::function<bool()> probeRunsHidden;
        // Reads the text of a shot's image for a script; the text recognizer unless a test
        // says. Throws the recognition's failure.
        std::function<Task<QString>(RenderSnapshot)> recognizeText;
        // Puts the intents on the session bus once launch has published the router; none
        // leaves them off the bus.
        std::function<std::unique_ptr<QObject>()> makeAutomationBus;
        // The updater over the busy check, the application's quit and the relaunch after it,
        // made on first use; none leaves "Check for Updates…" disabled.
        std::function<std::unique_ptr<OmbrixUpdater>(
            std::function<bool()> canRelaunch, std::function<void()> requestTermination,
            std::function<void(const QString& program)> relaunchAfterQuit)>
            makeUpdater;
        // Starts the updated program once the process has ended its work (the entry does).
        std::function<void(const QString& program)> relaunchAfterQuit;

        static Environment production(std::shared_ptr<UserDefaults> defaults);
    };

    enum class TerminateReply { cancel, now, later };

    AppDelegate(CommandLine commandLine, Environment environment);
    ~AppDelegate() override;

    // The launch sequence; runs once the event loop has started.
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    // The application was started again while it runs: with no window up and setup to offer,
    // the setup window shows; otherwise the status menu opens.
    void applicationShouldHandleReopen(bool hasVisibleWindows);

    // Capture commands (menus, hot keys, automation).
    void captureRegion();
    void captureWindow();
    void capturePrevious();
    void captureDisplay();
    void startCapture(ShellCaptureService::Request request, bool toClipboard);
    void captureAllDisplays(int delaySeconds, bool toClipboard);
    void registerShortcut();
    void showCaptureError(const ShellCaptureService::Failure& failure);

    // Recording, scrolling, palette and composition.
    void startScrollCapture(int delaySeconds);
    void captureScroll() { startScrollCapture(0); }
    void captureClip();
    void stopClip();
    void showCapturePalette();
    void combineImages();
    void combineOpenShots();
    ShellImageComposition& compositionController();
    // After every change of the recorder's phase: the stop chord lives while a recording can.
    void recordingStateChanged();
    // The updater's reminder: the status item shows it until the update is attended to.
    void updateReminderChanged(bool pending);
    // Updates: the one updater, made on first use (none without one in the environment);
    // whether the user is in the middle of nothing, so that an update may quit and relaunch.
    OmbrixUpdater* updaterController();
    bool updateCanRelaunch() const;
    void checkForUpdates();
    // The feedback form of the shipped distribution settings, in the web browser.
    void sendFeedback();

    // Guides and projects.
    void createGuide();
    void createGuideFromSnapshots(std::vector<RenderSnapshot> snapshots);
    void presentGuide(std::unique_ptr<GuideSession> session);
    void showGuideLibrary();
    void openGuide();
    void importGuide(const QString& path);
    void openProject();
    void importProject(const QString& path);
    void saveProject();
    // The project file work, made on first use; none without a workspace.
    ShellProjects* projectOperations();
    const std::map<QUuid, std::unique_ptr<GuideEditor>>& guides() const { return m_guides; }
    const QStringList& guideImportFailures() const { return m_guideImportFailures; }
    std::size_t pendingGuideImports() const { return m_guideImports.size(); }

    // The key window's commands, and those over all open shots.
    void copyActive();
    void copyAndCloseActive();
    void extractActiveText();
    void exportActive();
    void saveActive();
    void saveAsActive();
    void closeActive();
    // `item` is the represented object of the menu item: a document id.
    void activateClip(const QVariant& item);
    void activateShot(const QVariant& item);
    void toggleReferenceVisibility();
    void recoverPinInteraction();
    void nextShot();
    void previousShot();

    // Capture results.
    void finishClipboardCapture(std::vector<std::pair<ImageAsset::Pointer, QString>> captures,
                                std::optional<int> preferred, QPointF point,
                                QStringList captureFailures);

    // Opening files and addresses.
    void openItems(const QStringList& items);
    void openURLs(const QList<QUrl>& urls);
    // An automation address as it arrived: queued until launch ends (at most 16), ignored
    // while quitting, run through the router otherwise.
    void openAutomationAddress(const QString& address);
    bool openFiles(const QStringList& paths);
    void importImage(const QUrl& url, std::optional<QPointF> point, QWidget* parent);
    // Imports each file that exists; those that do not are named in one alert.
    void importFiles(const QStringList& paths);
    void openImage();
    void dismissWorkAlerts();

    // Automation: the one router of addresses and bus calls, made on first use; published (to
    // the bus) only at the end of launch.
    AutomationCommandRouter& automationRouter();
    bool isAutomationPublished() const { return m_automationPublished; }
    bool hasAutomationCaptureWaiter() const { return m_automationCapture.isWaiting(); }
    // The built-in check of automation captures over one synthetic display of `image` (400 by
    // 300 pixels), storing into `workspace`: each rule by name, true when it holds. Runs only
    // hidden (`runsHidden`, the activation policy's hidden run when none); throws
    // AutomationError(notReady) otherwise or when the capture never starts.
    static Task<std::map<QString, bool>>
    verifySyntheticAutomationCapture(std::shared_ptr<ShellShotWorkspace> workspace, QImage image,
                                     std::function<bool()> runsHidden = {});

    // Quitting.
    TerminateReply applicationShouldTerminate();
    // The Quit command: asks, and when the answer is "now" quits at once.
    void terminate();
    // A signal or the end of the session: the same sequence without a question, always quits.
    void terminateUnattended();

    // Shell windows and the sample.
    void openSample();
    void showAbout();
    void showSettings();
    // Shows the setup window, making a new one unless one is up already.
    void showSetup();
    OnboardingController* setupController() const { return m_setup.get(); }
    // The settings window at its shortcuts tab.
    void showShortcutSettings();
    SettingsController* settingsController() const { return m_settings.get(); }
    void showRecent();
    void openCapturePermission();
    QScreen* sampleScreen() const;

    // Menus.
    QMenu* statusMenu() const { return m_statusMenu.get(); }
    QMenu* mainMenu() const { return m_mainMenu.get(); }
    QSystemTrayIcon* statusItem() const { return m_statusItem; }
    // Opens the status menu at the pointer: a left click on the tray icon, or a second launch
    // where the desktop shows no tray.
    void popUpStatusMenu();
    CaptureReadinessPresentation menuReadiness();
    void refreshStatusMenu(QMenu& menu);
    void updateCaptureMenuEquivalents(QMenu* menu);
    bool validateMenuItem(QAction& action);

    // State read by tests and probes.
    bool isTerminating() const { return m_terminating; }
    ShellShotWorkspace* workspace() const { return m_workspace.get(); }
    ShellCaptureService& capture() const { return *m_capture; }
    HotKeys* hotKeys() const { return m_hotKeys.get(); }
    const std::optional<QString>& shortcutFailureMessage() const {
        return m_shortcutFailureMessage;
    }
    bool hasClipboardDelivery() const { return m_clipboardOutputTask.has_value(); }
    std::optional<TaskHandle<void>> clipboardDelivery() const { return m_clipboardOutputTask; }
    std::optional<TaskHandle<void>> quitTask() const { return m_quitTask; }
    const QStringList& outputFailuresDuringTermination() const {
        return m_outputFailuresDuringTermination;
    }
    const std::optional<QUuid>& captureReturnID() const { return m_captureReturnID; }
    bool clipboardCaptureRequested() const { return m_clipboardCaptureRequested; }
    SingleInstance* singleInstance() const { return m_singleInstance.get(); }
    UserDefaults& defaults() const { return *m_defaults; }
    ShellClipWorkspace* clips() const { return m_clips.get(); }
    ShellCapturePalette* capturePalette() const { return m_capturePalette.get(); }
    ShellLibrary* library() const { return m_library.get(); }
    RecordingStopShortcut* recordingStopShortcut() const { return m_recordingStopShortcut.get(); }
    const std::optional<ClipRecordingOptions>& pendingRecordingOptions() const {
        return m_pendingRecordingOptions;
    }

signals:
    // The launch refused to run a second copy, or ended the process's work (the entry quits).
    void launchEnded();

private:
    struct ClipboardStore {
        std::vector<QUuid> stored;
        QStringList failures;
    };

    // Launch.
    // True when a probe of `group` took over the launch.
    bool dispatchProbe(ProbeDispatch::Group group);
    static Task<void> runProbe(ProbeDispatch::Entry entry, ProbeDispatch::Reporting reporting,
                               std::function<bool()> runsHidden, FunctionalProbe::Exit exit);
    void startQuitProbe(const std::shared_ptr<ShellQuitProbe>& probe);
    // The quit probe whose flag is given, where a failed quit reports instead of asking.
    ShellQuitProbe* quitProbeOnCommandLine() const;
    bool refuseSecondInstance();
    bool hasVisibleWindows() const;
    bool reopenShowsSetup() const;
    QWidget* makeSetupWindow();
    void makeSettingsWindow();
    void markFirstInstallation();
    void wireWorkspace();
    // Wires the reminder to the status item and starts the updater, when there is one.
    void startUpdater();
    void wireCapture();
    void createStatusItem();
    void refreshStatusIcon();
    bool trayAvailable() const;
    // Without a tray the status menu is reached by launching again: the first launch says so.
    void offerStatusMenuHint();
    // Work that failed in the background, shown unless quitting.
    void showWorkspaceError(const QString& message);
    void collectOutputFailure(const QString& message);

    // Capture hand-off.
    void onCapture(ImageAsset::Pointer asset, QString title, QRectF frame);
    void onFullDisplayCapture(std::vector<ShellCaptureService::DisplayCapture> captures,
                              std::vector<ShellCaptureService::DisplayFailure> failures);
    void onCountdownChanged(std::optional<int> remaining);
    void onCaptureError(const ShellCaptureService::Failure& failure);
    void onCaptureCancel();
    void onCaptureInterrupted();
    void copyActiveShotWhenAutomatic();
    void runShortcutCommand(CaptureShortcutCommand command);
    bool passesGate(bool testsPalette) const;
    bool scrollCaptureBusy() const;
    bool recorderBusy() const;
    bool recordingMayBeActive() const;
    bool paletteDispatching() const;
    void prepareSelection();
    void buildRecording();
    void wireClips();
    void recordingTargetChosen(const ClipCaptureTarget& target);
    ClipRecordingOptions defaultRecordingOptions(const ClipCaptureTarget& target) const;
    void installPaletteCallbacks(ShellCapturePalette& palette);
    bool offersPaletteMode(ShellCapturePalette::Mode mode) const;
    void wireScrollCapture();
    void onScrollTarget(ScrollCaptureRequest request);
    static Task<void> presentScrollCapture(QPointer<AppDelegate> self, ImageAsset::Pointer asset,
                                           QString title, QRectF frame);

    static Task<ClipboardStore> storeClipboardDocuments(
        std::shared_ptr<ShellShotWorkspace> workspace, std::vector<RenderSnapshot> snapshots,
        std::vector<std::shared_ptr<DocumentReference>> holds, QStringList captureFailures);
    static Task<RenderSnapshot> clipboardSnapshot(TaskHandle<ClipboardStore> store,
                                                  RenderSnapshot snapshot);
    static Task<void>
    deliverClipboardCapture(QPointer<AppDelegate> self,
                            std::shared_ptr<ShellShotWorkspace> workspace,
                            TaskHandle<ClipboardStore> store,
                            std::optional<TaskHandle<ShellShotWorkspace::CopyOutcome>> copy,
                            QPointF point, std::vector<std::shared_ptr<DocumentReference>> holds);

    // Opening.
    void dispatchAutomation(const QString& address);
    static Task<void> runAutomationAddresses(QPointer<AppDelegate> self,
                                             std::vector<AutomationRequest> requests);

    // Automation.
    static Task<AutomationResponse> performAutomation(QPointer<AppDelegate> self,
                                                      AutomationRequest request);
    Task<AutomationResponse> automationAction(const AutomationRequest& request);
    bool automationCaptureBusy() const;
    void startAutomationCapture(const AutomationRequest& request);
    static Task<AutomationResponse>
    automationCapture(QPointer<AppDelegate> self, std::shared_ptr<ShellShotWorkspace> workspace,
                      AutomationRequest request,
                      ParkedContinuation<AutomationCaptureOutcome> ended);
    AutomationResponse cancelAutomationCapture(const AutomationRequest& request);
    // The document a text or copy request addresses: its own, else the active shot's.
    QUuid automationDocument(const AutomationRequest& request) const;
    static Task<AutomationResponse>
    recognizeForAutomation(std::shared_ptr<ShellShotWorkspace> workspace,
                           std::function<Task<QString>(RenderSnapshot)> recognize,
                           AutomationRequest request, QUuid id);
    static Task<AutomationResponse>
    recognizeHeldDocument(std::shared_ptr<ShellShotWorkspace> workspace,
                          std::function<Task<QString>(RenderSnapshot)> recognize,
                          AutomationRequest request, QUuid id);
    static Task<AutomationResponse>
    copyForAutomation(TaskHandle<ShellShotWorkspace::CopyOutcome> copy, AutomationRequest request,
                      QUuid id);
    AutomationResponse exportForAutomation(const AutomationRequest& request);
    void publishAutomation();
    static Task<QString> recognizeShotText(RenderSnapshot snapshot);
    static Task<void> storeSyntheticCapture(QPointer<AppDelegate> self,
                                            std::shared_ptr<ShellShotWorkspace> workspace,
                                            ImageAsset::Pointer asset, QString title,
                                            std::function<void()> stored);
    static Task<void> completeImport(QPointer<AppDelegate> self, QPointer<QWidget> parent, QUrl url,
                                     std::optional<QPointF> point, ImageFileImportResult result);
    void showImportError(const QString& message, QWidget* parent, std::optional<QPointF> point,
                         const QString& detail = {});
    int runWorkAlert(QMessageBox& alert);

    // Menus.
    std::unique_ptr<QMenu> makeMainMenu();
    std::unique_ptr<QMenu> makeStatusMenu();
    QAction* addCommand(QMenu& menu, const QString& title, void (AppDelegate::*command)(),
                        const char* name, const QKeySequence& keys = {});
    QAction* addCaptureCommand(QMenu& menu, const QString& title, void (AppDelegate::*command)(),
                               const char* name, const QKeySequence& keys = {});
    void noteMenuClosing();
    void addUpdateItem(QMenu& menu);
    void addFeedbackItem(QMenu& menu);
    void fillOpenShotsMenu(QMenu& menu);
    // None for the items that are not commands on the key window.
    std::optional<bool> validateActiveWindowItem(QAction& action);
    void saveKeyWindow(bool choosingDestination);

    void installLibraryCallbacks(ShellLibrary& library);
    // Guides.
    std::shared_ptr<ShellGuides> guideSystem();
    std::optional<std::vector<RenderSnapshot>> settledOpenShots();
    GuideEditor* keyGuide() const;
    void showGuideError(const QString& message);
    static Task<void> runGuideImport(QPointer<AppDelegate> self,
                                     std::shared_ptr<ShellGuides> guides,
                                     std::optional<TaskHandle<void>> predecessor, QUuid importID,
                                     QString path);
    void installWindowShortcuts();

    // Quitting.
    static Task<void> runQuit(QPointer<AppDelegate> self);
    Task<bool> checkpointWorkspaces();
    void resumeAfterCancelledTermination();
    void finishQuit(bool quits);
    bool presentQuitFailure(const QStringList& reasons, bool outputOnly,
                            const std::optional<QString>& error);
    // A quit probe's run ends in its failure record instead of the alert; false without one.
    bool failQuitProbe(const QString& error);

    const CommandLine m_commandLine;
    UserDefaults* m_defaults;
    std::unique_ptr<ShellCaptureService> m_capture;
    WorkspaceFactory m_makeWorkspace;
    std::function<std::unique_ptr<HotKeys>(const ShortcutProfile&, ShortcutRecovery&,
                                           std::function<void(CaptureShortcutCommand)>)>
        m_makeHotKeys;
    std::function<int(QMessageBox&)> m_runAlert;
    std::function<bool()> m_capturePermission;
    std::function<std::vector<std::uint32_t>()> m_connectedDisplays;
    std::function<void(bool)> m_replyToTermination;
    const QString m_instanceSocket;
    const bool m_showsTrayIcon;
    std::function<bool()> m_trayAvailable;
    std::function<void(const QString&, const QString&)> m_notify;
    std::function<std::unique_ptr<ShellClipWorkspace>(ShellShotWorkspace&)> m_makeClips;
    std::function<std::unique_ptr<ShellScrollCapture>()> m_makeScrollCapture;
    std::function<std::unique_ptr<ShellCapturePalette>()> m_makeCapturePalette;
    std::function<std::unique_ptr<ShellImageComposition>()> m_makeImageComposition;
    std::function<std::unique_ptr<ShellLibrary>(ShellShotWorkspace&, ShellClipWorkspace*)>
        m_makeLibrary;
    std::function<std::unique_ptr<RecordingStopRegistry>()> m_makeRecordingStopRegistry;
    std::function<std::unique_ptr<ShellGuides>(QString)> m_makeGuides;
    std::function<std::unique_ptr<ShellProjects>()> m_makeProjects;
    std::function<std::unique_ptr<OnboardingController>(UserDefaults&, ShortcutRecovery&,
                                                        OnboardingController::Operations)>
        m_makeSetup;
    std::function<std::unique_ptr<SettingsController>(UserDefaults&, ShortcutRecovery&,
                                                      SettingsController::Options)>
        m_makeSettings;
    std::function<void(const QString&, const QString&, const QString&,
                       std::function<void(std::optional<QString>)>)>
        m_choosePackage;
    ProbeDispatch::Entries m_probes;
    FunctionalProbe::Exit m_probeExit;
    std::function<bool()> m_probeRunsHidden;
    std::function<Task<QString>(RenderSnapshot)> m_recognizeText;
    std::function<std::unique_ptr<QObject>()> m_makeAutomationBus;
    std::function<std::unique_ptr<OmbrixUpdater>(std::function<bool()>, std::function<void()>,
                                                 std::function<void(const QString&)>)>
        m_makeUpdater;
    std::function<void(const QString&)> m_relaunchAfterQuit;
    std::unique_ptr<OmbrixUpdater> m_updater;

    std::unique_ptr<SingleInstance> m_singleInstance;
    std::shared_ptr<ShellShotWorkspace> m_workspace;
    std::unique_ptr<ShortcutRecovery> m_shortcutRecovery;
    std::unique_ptr<HotKeys> m_hotKeys;
    std::optional<QString> m_shortcutFailureMessage;
    QSystemTrayIcon* m_statusItem = nullptr;
    std::unique_ptr<QMenu> m_statusMenu;
    // What the menus closing in this turn of the event loop covered, in native pixels.
    std::optional<QRect> m_closingMenuArea;
    std::unique_ptr<QMenu> m_mainMenu;
    std::unique_ptr<WindowShortcuts> m_windowShortcuts;
    QPointer<QAction> m_captureMenuItem;
    QPointer<QAction> m_captureShortcutItem;
    QPointer<QAction> m_automationResultItem;
    std::unique_ptr<OnboardingController> m_setup;
    QPointer<QWidget> m_setupWindow;
    bool m_updateReminderPending = false;
    std::unique_ptr<SettingsController> m_settings;

    std::shared_ptr<ShellGuides> m_guideSystem;
    std::unique_ptr<ShellProjects> m_projects;
    std::map<QUuid, std::unique_ptr<GuideEditor>> m_guides;
    std::map<QUuid, TaskHandle<void>> m_guideImports;
    std::optional<TaskHandle<void>> m_guideImportTail;
    QStringList m_guideImportFailures;
    std::unique_ptr<ShellClipWorkspace> m_clips;
    std::unique_ptr<ShellScrollCapture> m_scrollCapture;
    std::unique_ptr<ShellCapturePalette> m_capturePalette;
    std::unique_ptr<CaptureCountdownController> m_captureCountdown;
    std::unique_ptr<ClipboardCaptureConfirmation> m_clipboardConfirmation;
    std::unique_ptr<ShellImageComposition> m_imageComposition;
    std::unique_ptr<ShellLibrary> m_library;
    std::unique_ptr<RecordingStopShortcut> m_recordingStopShortcut;
    std::optional<ClipRecordingOptions> m_pendingRecordingOptions;

    std::optional<QUuid> m_captureReturnID;
    bool m_clipboardCaptureRequested = false;
    std::optional<TaskHandle<void>> m_clipboardOutputTask;
    bool m_launched = false;
    bool m_terminating = false;
    bool m_unattendedQuit = false;
    std::optional<TaskHandle<void>> m_quitTask;
    QStringList m_pendingOpenFiles;
    QStringList m_pendingAutomationURLs;
    std::unique_ptr<QObject> m_automationBus;
    std::unique_ptr<AutomationCommandRouter> m_automationRouter;
    AutomationCaptureWaiter m_automationCapture;
    bool m_automationPublished = false;
    ImageFileImports m_imageImports;
    std::vector<QPointer<QMessageBox>> m_workAlerts;
    QStringList m_outputFailuresDuringTermination;
    ShortcutQuitNotice m_shortcutQuitNotice;
    // Last, so that its tasks are cancelled before anything they use goes.
    TaskScope m_tasks;
};

} // namespace vistrel
