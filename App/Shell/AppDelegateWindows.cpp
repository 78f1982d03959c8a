// The windows of the application as a whole, and the sample shot.

#include "App/Shell/AppDelegate.h"

#include "App/Shell/ShellAlert.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Setup/OnboardingController.h"

#include "App/Shell/SampleImage.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Shortcuts/CaptureSetupState.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace vistrel {

QScreen* AppDelegate::sampleScreen() const {
    if (!m_commandLine.has(QStringLiteral("--sample")))
        return nullptr;
    const auto chosen = m_commandLine.chosenDisplay();
    if (!chosen)
        return nullptr;
    // Screens and RandR displays are listed in the same order.
    const std::vector<std::uint32_t> displays = m_connectedDisplays();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (std::size_t index = 0; index < displays.size(); ++index) {
        if (displays[index] == *chosen && qsizetype(index) < screens.size())
            return screens.at(qsizetype(index));
    }
    return nullptr;
}

void AppDelegate::openSample() {
    if (m_terminating)
        return;
    if (m_setupWindow)
        m_setupWindow->hide();
    auto asset = ImageAsset::fromImage(SampleImage::make(), QUuid::createUuid());
    QScreen* screen = sampleScreen();
    if (!asset || (m_commandLine.chosenDisplay() && !screen)) {
        QMessageBox alert;
        prepareAlert(alert, QMessageBox::Warning,
                     asset ? QStringLiteral("Selected test display is not connected")
                           : L10n::invalidImageSize());
        alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
        m_runAlert(alert);
        return;
    }
    ShellShotWorkspace::Presentation presentation;
    if (screen)
        presentation.center = QRectF(screen->availableGeometry()).center();
    presentation.origin = ShellShotWorkspace::Origin::openedImage;
    m_workspace->present(std::make_unique<DocumentSession>(*asset, L10n::sampleShotTitle()),
                         presentation);
}

void AppDelegate::showAbout() {
    QMessageBox::about(nullptr, L10n::aboutApp(),
                       QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(),
                                                   QCoreApplication::applicationVersion()));
}

void AppDelegate::showSettings() {
    if (m_terminating || !m_makeSettings)
        return;
    if (!m_settings)
        makeSettingsWindow();
    if (m_settings)
        m_settings->show();
}

void AppDelegate::makeSettingsWindow() {
    SettingsController::Options options;
    options.permissionCheck = m_capturePermission;
    m_settings = m_makeSettings(*m_defaults, *m_shortcutRecovery, std::move(options));
    if (!m_settings)
        return;
    QPointer<AppDelegate> self(this);
    const auto statuses = [self] {
        return self && self->m_hotKeys ? self->m_hotKeys->statuses()
                                       : std::vector<ShortcutBindingStatus>{};
    };
    const auto snapshot = [self] {
        return self && self->m_hotKeys ? self->m_hotKeys->lastSnapshot() : SystemShortcutSnapshot{};
    };
    m_settings->shortcutStatuses = statuses;
    m_settings->shortcutSystemSnapshot = snapshot;
    m_settings->shortcutSetup().shortcutStatuses = statuses;
    m_settings->shortcutSetup().systemSnapshot = snapshot;
    m_settings->changed = [self] {
        if (!self)
            return;
        self->registerShortcut();
        if (self->m_setup && self->m_setupWindow && self->m_setupWindow->isVisible())
            self->m_setup->refresh();
        self->m_workspace->enqueueAutomaticStorage();
    };
    m_settings->recheckShortcuts = [self] {
        if (self)
            self->registerShortcut();
    };
    m_settings->openRecent = [self] {
        if (self)
            self->showRecent();
    };
    m_settings->showSetup = [self] {
        if (self)
            self->showSetup();
    };
    QScreen* screen = sampleScreen();
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    Chrome::center(m_settings->window(), screen ? screen : QGuiApplication::primaryScreen());
}
void AppDelegate::showSetup() {
    if (m_terminating || !m_makeSetup)
        return;
    if (!m_setup || !m_setupWindow || !m_setupWindow->isVisible())
        makeSetupWindow();
    m_setup->show();
}

QWidget* AppDelegate::makeSetupWindow() {
    QPointer<AppDelegate> self(this);
    OnboardingController::Operations operations;
    operations.permissionCheck = m_capturePermission;
    operations.shortcutAvailable = [self] {
        return self && self->m_hotKeys &&
               !self->m_hotKeys->coordinator().profile().bindings.empty();
    };
    m_setup = m_makeSetup(*m_defaults, *m_shortcutRecovery, std::move(operations));
    const auto statuses = [self] {
        return self && self->m_hotKeys ? self->m_hotKeys->statuses()
                                       : std::vector<ShortcutBindingStatus>{};
    };
    m_setup->shortcutStatuses = statuses;
    ShortcutSetupView& panel = m_setup->shortcutSetup();
    panel.shortcutStatuses = statuses;
    panel.systemSnapshot = [self] {
        return self && self->m_hotKeys ? self->m_hotKeys->lastSnapshot() : SystemShortcutSnapshot{};
    };
    m_setup->shortcutChanged = [self] {
        if (self)
            self->registerShortcut();
    };
    // Putting setup off counts as having done it: it is not offered again by itself.
    const auto recordSetup = [self] {
        if (!self)
            return;
        (void)self->m_defaults->set(QStringLiteral("captureSetupSchema"),
                                    qint64(CaptureSetupState::schemaVersion));
        (void)self->m_defaults->set(QStringLiteral("captureSetupCompleted"), true);
    };
    m_setup->finished = recordSetup;
    m_setup->deferred = recordSetup;
    m_setupWindow = m_setup->window();
    QScreen* screen = sampleScreen();
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    Chrome::center(m_setupWindow, screen ? screen : QGuiApplication::primaryScreen());
    return m_setupWindow;
}

bool AppDelegate::hasVisibleWindows() const {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->windowType() != Qt::Popup &&
               window->windowType() != Qt::ToolTip;
    });
}

bool AppDelegate::reopenShowsSetup() const {
    return !m_terminating && m_makeSetup && !hasVisibleWindows() &&
           OnboardingController::shouldShow(*m_defaults);
}

void AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (m_terminating)
        return;
    if (!hasVisibleWindows && m_makeSetup && OnboardingController::shouldShow(*m_defaults))
        showSetup();
    else
        popUpStatusMenu();
}
void AppDelegate::showRecent() {
    if (m_terminating || !m_workspace)
        return;
    if (!m_library && m_makeLibrary) {
        m_library = m_makeLibrary(*m_workspace, m_clips.get());
        if (m_library)
            installLibraryCallbacks(*m_library);
    }
    if (m_library)
        m_library->show();
}

void AppDelegate::installLibraryCallbacks(ShellLibrary& library) {
    const QPointer<AppDelegate> self(this);
    library.onCreateGuide = [self](std::vector<RenderSnapshot> snapshots) {
        if (self && !self->m_terminating)
            self->createGuideFromSnapshots(std::move(snapshots));
    };
    library.onCombineImages = [self](std::vector<RenderSnapshot> snapshots) {
        if (self && !self->m_terminating && self->m_makeImageComposition && snapshots.size() >= 2)
            self->compositionController().loadSnapshots(std::move(snapshots), true);
    };
    library.onOpenGuides = [self] {
        if (self)
            self->showGuideLibrary();
    };
}

void AppDelegate::showShortcutSettings() {
    showSettings();
    if (m_settings)
        m_settings->selectTab(SettingsController::Tab::shortcuts, true);
}

void AppDelegate::openCapturePermission() {
    // X11 grants every client the screen; there is no privacy pane to open.
}

} // namespace vistrel
