#pragma once

#include "App/Shell/CommandLine.h"
#include "App/Shell/ShellCaptureService.h"
#include "App/Shell/ShellShotWorkspace.h"
#include "App/Shortcuts/ShortcutQuitNotice.h"

#include "VistrelKit/Document/ImageFileImports.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Shortcuts/ShortcutProfile.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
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

class HotKeys;
class ShortcutRecovery;
class SingleInstance;
class UserDefaults;
class WindowShortcuts;

// One line of capture readiness as the status menu shows it.
struct CaptureReadinessPresentation {
    QString text;
    QColor color;
    bool permissionMissing = false;
    // Permission is there and the capture shortcut is not ready.
    bool shortcutAttention = false;
};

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

        static Environment production(std::shared_ptr<UserDefaults> defaults);
    };

    enum class TerminateReply { cancel, now, later };

    AppDelegate(CommandLine commandLine, Environment environment);
    ~AppDelegate() override;

    // The launch sequence; runs once the event loop has started.
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();

    // Capture commands (menus, hot keys, automation).
    void captureRegion();
    void captureWindow();
    void capturePrevious();
    void captureDisplay();
    void startCapture(ShellCaptureService::Request request, bool toClipboard);
    void captureAllDisplays(int delaySeconds, bool toClipboard);
    void registerShortcut();
    void showCaptureError(const ShellCaptureService::Failure& failure);

    // Capture results.
    void finishClipboardCapture(std::vector<std::pair<ImageAsset::Pointer, QString>> captures,
                                std::optional<int> preferred, QPointF point,
                                QStringList captureFailures);

    // Opening files and addresses.
    void openItems(const QStringList& items);
    void openURLs(const QList<QUrl>& urls);
    bool openFiles(const QStringList& paths);
    void importImage(const QUrl& url, std::optional<QPointF> point, QWidget* parent);
    void openImage();
    void dismissWorkAlerts();

    // Quitting.
    TerminateReply applicationShouldTerminate();
    // The Quit command: asks, and when the answer is "now" quits at once.
    void terminate();

    // Shell windows and the sample.
    void openSample();
    void showAbout();
    void showSettings();
    void showSetup();
    void showRecent();
    void openCapturePermission();
    QScreen* sampleScreen() const;

    // Menus.
    QMenu* statusMenu() const { return m_statusMenu.get(); }
    QMenu* mainMenu() const { return m_mainMenu.get(); }
    QSystemTrayIcon* statusItem() const { return m_statusItem; }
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

signals:
    // The launch refused to run a second copy, or ended the process's work (the entry quits).
    void launchEnded();

private:
    struct ClipboardStore {
        std::vector<QUuid> stored;
        QStringList failures;
    };

    // Launch.
    bool refuseSecondInstance();
    void markFirstInstallation();
    void wireWorkspace();
    void wireCapture();
    void createStatusItem();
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
    void dispatchAutomation(const QUrl& url);
    static Task<void> completeImport(QPointer<AppDelegate> self, QPointer<QWidget> parent, QUrl url,
                                     std::optional<QPointF> point, ImageFileImportResult result);
    void showImportError(const QString& message, QWidget* parent, std::optional<QPointF> point);
    int runWorkAlert(QMessageBox& alert);

    // Menus.
    std::unique_ptr<QMenu> makeMainMenu();
    std::unique_ptr<QMenu> makeStatusMenu();
    QAction* addCommand(QMenu& menu, const QString& title, void (AppDelegate::*command)(),
                        const char* name, const QKeySequence& keys = {});
    void fillOpenShotsMenu(QMenu& menu);
    void installWindowShortcuts();

    // Quitting.
    static Task<void> runQuit(QPointer<AppDelegate> self);
    Task<bool> checkpointWorkspaces();
    void resumeAfterCancelledTermination();
    void finishQuit(bool quits);
    bool presentQuitFailure(const QStringList& reasons, bool outputOnly,
                            const std::optional<QString>& error);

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

    std::unique_ptr<SingleInstance> m_singleInstance;
    std::shared_ptr<ShellShotWorkspace> m_workspace;
    std::unique_ptr<ShortcutRecovery> m_shortcutRecovery;
    std::unique_ptr<HotKeys> m_hotKeys;
    std::optional<QString> m_shortcutFailureMessage;
    QSystemTrayIcon* m_statusItem = nullptr;
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<QMenu> m_mainMenu;
    std::unique_ptr<WindowShortcuts> m_windowShortcuts;
    QPointer<QAction> m_captureMenuItem;
    QPointer<QAction> m_captureShortcutItem;
    QPointer<QAction> m_automationResultItem;
    QPointer<QWidget> m_setupWindow;

    std::optional<QUuid> m_captureReturnID;
    bool m_clipboardCaptureRequested = false;
    std::optional<TaskHandle<void>> m_clipboardOutputTask;
    bool m_launched = false;
    bool m_terminating = false;
    std::optional<TaskHandle<void>> m_quitTask;
    QStringList m_pendingOpenFiles;
    QList<QUrl> m_pendingAutomationURLs;
    ImageFileImports m_imageImports;
    std::vector<QPointer<QMessageBox>> m_workAlerts;
    QStringList m_outputFailuresDuringTermination;
    ShortcutQuitNotice m_shortcutQuitNotice;
    // Last, so that its tasks are cancelled before anything they use goes.
    TaskScope m_tasks;
};

} // namespace vistrel
