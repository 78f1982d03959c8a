#pragma once

#include "App/Settings/SettingsTab.h"
#include "App/Setup/LoginItemController.h"

#include "VistrelKit/Shortcuts/ShortcutBindingStatus.h"
#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QStackedWidget;
class QTimer;
class QWidget;

namespace vistrel {

class CaptureStatusBanner;
class ChromeLabel;
class ChromeTextButton;
class KeyboardPopUpButton;
class OutputFolderPreferences;
class Pasteboard;
class SettingsOutputFolderRow;
class SettingsToolBar;
class ShortcutRecovery;
class ShortcutSetupView;
class ShotWorkspace;
class StorageStatusView;
class UserDefaults;

// The settings window: five tabs of preference cards (general, shortcuts, capture, recording,
// advanced). Almost every control writes its key the moment it changes; the other parts of the
// application read the keys when they next act, and the appearance, the sound cues, the
// remembered region and the login item are pushed at once. It also shows whether capturing is
// ready, the login item's state, the library's storage and the default output folder. Made once
// by the shell on the first request and kept: closing only hides it. Main thread only.
class SettingsController : public QObject {
    Q_OBJECT

public:
    using Tab = SettingsTab;

    // What the window is built over; none takes the production default.
    struct Options {
        // The shot workspace's own, shared with the shot windows.
        std::shared_ptr<OutputFolderPreferences> outputFolders;
        // Whether the screen may be captured, asked without prompting.
        std::function<bool()> permissionCheck;
        // This executable's autostart entry.
        std::optional<LoginItemController> loginController;
        // Opens the desktop's startup applications.
        std::function<void()> openLoginSettings;
        // Where "Copy link" puts the automation address: the desktop's clipboard.
        std::shared_ptr<Pasteboard> pasteboard;
    };

    SettingsController(ShotWorkspace& workspace, UserDefaults& defaults, ShortcutRecovery& recovery,
                       Options options = {});
    ~SettingsController() override;

    // Refreshes, starts the one-second poll and brings the window to the front.
    void show();
    void selectTab(Tab tab, bool animated);
    void refresh();

    // The actions of the controls.
    void update();
    void changeTab(int index);
    void changeAppearance();
    void changeArrivalEffect();
    void changeOutputDefaults();
    void changeRecording();
    void changeMagnifier();
    void changeRememberRegion();
    void changeLogin();
    void openLoginSettings();
    void openPermission();
    void manageStorage();
    void reopenSetup();
    void copyAutomationURL();
    void openRecovery();
    void chooseOutputFolder();
    void clearOutputFolder();
    void refreshOutputFolder();

    static inline const QString automationURL = QStringLiteral("ombrix://capture?mode=region");

    // Provided by the shell; by default no statuses and a snapshot that was not read.
    std::function<std::vector<ShortcutBindingStatus>()> shortcutStatuses;
    std::function<SystemShortcutSnapshot()> shortcutSystemSnapshot;
    // Set by the shell.
    std::function<void()> changed;
    std::function<void()> recheckShortcuts;
    std::function<void()> openRecent;
    std::function<void()> showSetup;

    QWidget* window() const { return m_window.get(); }
    Tab selectedTab() const { return m_selectedTab; }
    bool isPolling() const;
    ShortcutSetupView& shortcutSetup() const { return *m_shortcutSetup; }
    SettingsToolBar& toolBar() const { return *m_toolBar; }
    CaptureStatusBanner& statusBanner() const { return *m_statusBanner; }
    StorageStatusView& storageStatus() const { return *m_storageStatus; }
    SettingsOutputFolderRow& outputFolderRow() const { return *m_outputFolderRow; }
    // The column of a tab, for the tab's page.
    QWidget* tabColumn(Tab tab) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeControls();
    void loadStoredStates();
    void connectControls();
    void fillPopUps();
    QWidget* makeGeneralTab();
    QWidget* makeCaptureTab();
    QWidget* makeRecordingTab();
    QWidget* makeAdvancedTab();
    void installTabs();
    void resizeForTab(Tab tab, bool animated);
    void visibleRefresh();
    void refreshLogin();
    void refreshReadiness();
    void windowWillClose();

    ShotWorkspace& m_workspace;
    UserDefaults& m_defaults;
    std::unique_ptr<QWidget> m_window;

    QCheckBox* m_automaticCopy = nullptr;
    QCheckBox* m_closeAfterDragOut = nullptr;
    QCheckBox* m_copyAndClose = nullptr;
    QCheckBox* m_soundEffects = nullptr;
    KeyboardPopUpButton* m_retention = nullptr;
    KeyboardPopUpButton* m_appearance = nullptr;
    ShortcutSetupView* m_shortcutSetup;
    std::function<bool()> m_permissionCheck;
    LoginItemController m_loginController;
    std::function<void()> m_openLoginSettings;
    std::shared_ptr<Pasteboard> m_pasteboard;
    ShortcutRecovery& m_recovery;
    QCheckBox* m_login = nullptr;
    ChromeTextButton* m_loginSettings = nullptr;
    ChromeLabel* m_loginStatus = nullptr;
    CaptureStatusBanner* m_statusBanner = nullptr;
    QCheckBox* m_saveAndClose = nullptr;
    QCheckBox* m_showMagnifier = nullptr;
    QCheckBox* m_rememberRegion = nullptr;
    QCheckBox* m_microphone = nullptr;
    QCheckBox* m_cursor = nullptr;
    KeyboardPopUpButton* m_beamTheme = nullptr;
    KeyboardPopUpButton* m_arrivalEffect = nullptr;
    SettingsOutputFolderRow* m_outputFolderRow;
    StorageStatusView* m_storageStatus = nullptr;
    std::optional<QString> m_loginError;
    QMetaObject::Connection m_activationObserver;
    QTimer* m_pollTimer = nullptr;
    SettingsToolBar* m_toolBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::map<Tab, QWidget*> m_tabs;
    Tab m_selectedTab = Tab::general;
    QPointer<QObject> m_resize;
};

} // namespace vistrel
