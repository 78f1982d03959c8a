#pragma once

#include "App/Setup/LoginItemController.h"
#include "App/Setup/OnboardingFlow.h"

#include "VistrelKit/Shortcuts/ShortcutBindingStatus.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QTimer;
class QWidget;

namespace vistrel {

class ChromeLabel;
class ChromeTextButton;
class SetupCaptureIllustration;
class ShortcutRecovery;
class ShortcutSetupView;
class UserDefaults;

// The first-run setup window: grant the screen-capture permission, make a capture shortcut
// work (the shortcut panel "setup" is embedded) and choose whether to launch at login. A mark
// before each step says whether it is done (✓), current (●) or to come (○). While it shows it
// refreshes every second and whenever the application comes to the foreground. It ends by
// finishing (continue, or continue without waiting for approval) or by being put off (later,
// or closing the window), each told its owner at most once and never both. Its owner makes a
// new one for every showing after it closed. Main thread only.
class OnboardingController : public QObject {
    Q_OBJECT

public:
    // What the window asks of the system; none takes the production default.
    struct Operations {
        // Whether the screen may be captured, asked without prompting; X11 always grants it.
        std::function<bool()> permissionCheck;
        // Asks for the permission, which may prompt; its answer is not used.
        std::function<bool()> permissionRequest;
        // Whether a capture shortcut is usable before any status is known; required.
        std::function<bool()> shortcutAvailable;
        // Production: this executable's autostart entry.
        std::optional<LoginItemController> loginController;
        // Replaces the shortcut panel's own.
        std::function<bool()> replacementRequested;
        // Production: the desktop's startup applications.
        std::function<void()> openLoginSettings;
        // The launch-at-login choice; production: "captureLoginEnabled" when it is a Boolean.
        std::optional<bool> loginChoice;
        // Production: stores it under "captureLoginEnabled".
        std::function<void(bool)> persistLoginChoice;
    };

    OnboardingController(UserDefaults& defaults, ShortcutRecovery& recovery, Operations operations);
    ~OnboardingController() override;

    // Refreshes, starts the one-second poll and brings the window to the front.
    void show();
    void refresh();

    // The actions of the controls.
    void permissionAction();
    void changeLoginChoice();
    void openLoginSettingsByUser();
    void continuePendingApproval();
    void deferSetup();
    void continueSetup();

    // Whether setup should be offered: on a fresh installation, or while the stored schema is
    // older than 2 and the desktop's screenshot chords are not replaced.
    static bool shouldShow(const UserDefaults& defaults);

    // Set by the owner.
    std::function<void()> shortcutChanged;
    std::function<void()> finished;
    std::function<void()> deferred;
    std::function<std::vector<ShortcutBindingStatus>()> shortcutStatuses;

    // 520 × 850 points, titled and closable; hidden until `show()`.
    QWidget* window() const { return m_window.get(); }
    const OnboardingFlow& flow() const { return *m_flow; }
    ShortcutSetupView& shortcutSetup() const { return *m_shortcutSetup; }
    SetupCaptureIllustration& illustration() const { return *m_illustration; }
    bool isPolling() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowWillClose();
    QWidget* makeContent();
    QWidget* stepHeading(OnboardingFlow::Step step, const QString& title);
    QWidget* makeLoginColumn();
    QWidget* makeFooter();
    bool shortcutReady() const;
    void visibleRefresh();
    void refreshSteps();
    void refreshLogin();
    void complete();

    UserDefaults& m_defaults;
    std::unique_ptr<QWidget> m_window;
    std::function<bool()> m_permissionCheck;
    std::function<bool()> m_permissionRequest;
    std::function<bool()> m_shortcutAvailable;
    std::function<void()> m_openLoginSettings;
    std::function<void(bool)> m_persistLoginChoice;
    ShortcutSetupView* m_shortcutSetup;
    SetupCaptureIllustration* m_illustration = nullptr;
    ChromeTextButton* m_permissionButton;
    ChromeTextButton* m_done;
    ChromeTextButton* m_later = nullptr;
    ChromeTextButton* m_loginSettings;
    ChromeTextButton* m_pendingApproval;
    QCheckBox* m_loginChoice;
    ChromeLabel* m_loginStatus;
    ChromeLabel* m_loginError;
    std::map<OnboardingFlow::Step, ChromeLabel*> m_icons;
    std::optional<OnboardingFlow> m_flow;
    bool m_requested = false;
    bool m_completionNotified = false;
    bool m_deferralNotified = false;
    QTimer* m_pollTimer = nullptr;
    QMetaObject::Connection m_activationObserver;
};

} // namespace vistrel
