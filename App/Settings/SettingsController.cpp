// Construction of the settings window, its tabs, and how it shows and hides.

#include "App/Settings/SettingsController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/CaptureStatusBanner.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Settings/AppAppearance.h"
#include "App/Settings/SettingsOutputFolderRow.h"
#include "App/Settings/SettingsToolBar.h"
#include "App/Shortcuts/ShortcutSetupLayout.h"
#include "App/Shortcuts/ShortcutSetupView.h"
#include "App/Shot/ShotWorkspace.h"
#include "App/Sound/ProductFeedback.h"
#include "Platform/Login/AutostartEntry.h"
#include "Platform/Pasteboard/GeneralPasteboard.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Library/RetentionChoice.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace vistrel {

namespace {

constexpr int resizeMilliseconds = 160;

QCheckBox* checkBox(const QString& title) {
    return new QCheckBox(title);
}

void fill(KeyboardPopUpButton* popUp, const QStringList& items, int selected,
          const QString& identifier) {
    popUp->addItems(items);
    popUp->setCurrentIndex(selected);
    popUp->setObjectName(identifier);
}

// "snapSweep" (also when unset or unknown), "snap", "off".
int arrivalEffectIndex(const std::optional<QString>& stored) {
    if (stored == u"snap")
        return 1;
    if (stored == u"off")
        return 2;
    return 0;
}

void paintCanvas(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Chrome::canvas().resolved(window));
    window->setPalette(palette);
}

} // namespace

SettingsController::SettingsController(ShotWorkspace& workspace, UserDefaults& defaults,
                                       ShortcutRecovery& recovery, Options options)
    : m_workspace(workspace)
    , m_defaults(defaults)
    , m_window(std::make_unique<QWidget>())
    , m_shortcutSetup(new ShortcutSetupView(QStringLiteral("settings"), recovery, m_defaults))
    , m_permissionCheck(options.permissionCheck ? std::move(options.permissionCheck)
                                                : [] { return true; })
    , m_loginController(options.loginController ? std::move(*options.loginController)
                                                : LoginItemController())
    , m_openLoginSettings(options.openLoginSettings
                              ? std::move(options.openLoginSettings)
                              : [] { (void)AutostartEntry::openStartupSettings(); })
    , m_pasteboard(options.pasteboard ? std::move(options.pasteboard)
                                      : std::make_shared<GeneralPasteboard>())
    , m_recovery(recovery)
    , m_outputFolderRow(new SettingsOutputFolderRow(
          options.outputFolders ? std::move(options.outputFolders)
                                : workspace.outputFolders().shared_from_this(),
          this)) {
    shortcutStatuses = [] { return std::vector<ShortcutBindingStatus>{}; };
    shortcutSystemSnapshot = [] { return SystemShortcutSnapshot{}; };
    makeControls();

    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setWindowTitle(L10n::settingsTitle());
    m_window->setObjectName(QStringLiteral("settings"));
    m_window->setFixedSize(SettingsTabs::contentWidth,
                           SettingsTabs::contentHeight(SettingsTab::general));
    m_window->setAutoFillBackground(true);
    paintCanvas(m_window.get());
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, m_window.get(),
            [window = m_window.get()] { paintCanvas(window); });
    m_window->installEventFilter(this);
    Chrome::center(m_window.get(), nullptr);

    const QPointer<SettingsController> self(this);
    m_shortcutSetup->changed = [self] {
        if (!self)
            return;
        if (self->changed)
            self->changed();
        self->refresh();
    };
    loadStoredStates();
    connectControls();
    fillPopUps();
    installTabs();
    selectTab(Tab::general, false);
    m_activationObserver = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                   [this](Qt::ApplicationState state) {
                                       if (state == Qt::ApplicationActive)
                                           visibleRefresh();
                                   });
    refresh();
}

SettingsController::~SettingsController() {
    disconnect(m_activationObserver);
    m_window->removeEventFilter(this);
}

void SettingsController::makeControls() {
    m_automaticCopy = checkBox(L10n::automaticCopy());
    m_closeAfterDragOut = checkBox(L10n::closeAfterDragOut());
    m_copyAndClose = checkBox(L10n::copyAndClose());
    m_soundEffects = checkBox(L10n::feedbackSounds());
    m_login = checkBox(L10n::launchAtLogin());
    m_saveAndClose = checkBox(L10n::pinSaveAndClose());
    m_showMagnifier = checkBox(L10n::captureShowMagnifier());
    m_rememberRegion = checkBox(L10n::captureRememberRegion());
    m_microphone = checkBox(L10n::recordingMicrophone());
    m_cursor = checkBox(L10n::recordingCursor());
    m_loginSettings = new ChromeTextButton(L10n::openLoginItemsSettings());
    m_loginStatus = new ChromeLabel(QString(), 11, QFont::Normal, Chrome::secondary());
    m_statusBanner = new CaptureStatusBanner;
    m_retention = new KeyboardPopUpButton;
    m_appearance = new KeyboardPopUpButton;
    m_beamTheme = new KeyboardPopUpButton;
    m_arrivalEffect = new KeyboardPopUpButton;
}

void SettingsController::loadStoredStates() {
    m_automaticCopy->setChecked(
        m_defaults.boolValue(QStringLiteral("automaticCopy")).value_or(false));
    // Shot windows close after a drag unless told otherwise.
    m_closeAfterDragOut->setChecked(
        m_defaults.boolValue(QStringLiteral("closeAfterDragOut")).value_or(true));
    m_copyAndClose->setChecked(
        m_defaults.boolValue(QStringLiteral("copyAndClose")).value_or(false));
    m_saveAndClose->setChecked(
        m_defaults.boolValue(QStringLiteral("saveAndClose")).value_or(false));
    m_rememberRegion->setChecked(
        m_defaults.boolValue(QStringLiteral("captureRememberRegion")).value_or(false));
    m_soundEffects->setChecked(ProductFeedback::isSoundEnabled());
    m_microphone->setChecked(
        m_defaults.boolValue(QStringLiteral("clipMicrophoneEnabled")).value_or(false));
    m_cursor->setChecked(m_defaults.boolValue(QStringLiteral("clipShowsCursor")).value_or(true));
}

void SettingsController::connectControls() {
    const struct {
        QCheckBox* box;
        const char* identifier;
        void (SettingsController::*action)();
    } boxes[] = {
        {m_automaticCopy, "automaticCopy", &SettingsController::update},
        {m_closeAfterDragOut, "closeAfterDragOut", &SettingsController::update},
        {m_copyAndClose, "copyAndClose", &SettingsController::update},
        {m_saveAndClose, "saveAndClose", &SettingsController::changeOutputDefaults},
        {m_rememberRegion, "capture.rememberRegion", &SettingsController::changeRememberRegion},
        {m_showMagnifier, "capture.magnifier", &SettingsController::changeMagnifier},
        {m_soundEffects, "soundEffects", &SettingsController::update},
        {m_login, "login", &SettingsController::changeLogin},
        {m_microphone, "recording.microphone", &SettingsController::changeRecording},
        {m_cursor, "recording.cursor", &SettingsController::changeRecording},
    };
    for (const auto& entry : boxes) {
        entry.box->setObjectName(QStringLiteral("settings.") + QLatin1String(entry.identifier));
        connect(entry.box, &QCheckBox::clicked, this, entry.action);
    }
    m_loginStatus->setObjectName(QStringLiteral("settings.login.status"));
    m_loginSettings->setObjectName(QStringLiteral("settings.login.settings"));
    m_loginSettings->setMinimal(true);
    connect(m_loginSettings, &QAbstractButton::clicked, this,
            &SettingsController::openLoginSettings);
    m_statusBanner->setObjectName(QStringLiteral("settings.status"));
    connect(m_statusBanner, &QAbstractButton::clicked, this, &SettingsController::openPermission);
}

void SettingsController::fillPopUps() {
    const AppAppearance::Choice appearance = AppAppearance::selected(m_defaults);
    const auto position =
        std::find(AppAppearance::allChoices.begin(), AppAppearance::allChoices.end(), appearance);
    fill(m_appearance, {L10n::appearanceSystem(), L10n::appearanceLight(), L10n::appearanceDark()},
         int(position - AppAppearance::allChoices.begin()), QStringLiteral("settings.appearance"));
    connect(m_appearance, &QComboBox::activated, this, &SettingsController::changeAppearance);

    fill(m_retention, {L10n::retention7Days(), L10n::retention30Days(), L10n::retentionNever()},
         int(Retention::storedValue(Retention::stored(m_defaults))),
         QStringLiteral("settings.retention"));
    connect(m_retention, &QComboBox::activated, this, &SettingsController::update);

    fill(m_beamTheme, {L10n::uiMint(), L10n::uiCoral()},
         m_defaults.string(QStringLiteral("beamTheme")) == u"coral" ? 1 : 0,
         QStringLiteral("settings.arrivalColor"));
    connect(m_beamTheme, &QComboBox::activated, this, &SettingsController::changeOutputDefaults);

    fill(m_arrivalEffect,
         {L10n::arrivalEffectSweep(), L10n::arrivalEffectSnap(), L10n::arrivalEffectOff()},
         arrivalEffectIndex(m_defaults.string(QStringLiteral("arrivalEffectStyle"))),
         QStringLiteral("settings.arrivalEffect"));
    connect(m_arrivalEffect, &QComboBox::activated, this, &SettingsController::changeArrivalEffect);
}

void SettingsController::installTabs() {
    m_tabs[Tab::general] = makeGeneralTab();
    m_tabs[Tab::shortcuts] = m_shortcutSetup;
    m_tabs[Tab::capture] = makeCaptureTab();
    m_tabs[Tab::recording] = makeRecordingTab();
    m_tabs[Tab::advanced] = makeAdvancedTab();

    m_toolBar = new SettingsToolBar;
    connect(m_toolBar, &SettingsToolBar::itemChosen, this, &SettingsController::changeTab);
    m_pages = new QStackedWidget;
    for (const Tab tab : SettingsTabs::all) {
        auto* page = new QWidget;
        page->setObjectName(SettingsTabs::identifier(tab) + QStringLiteral(".page"));
        ShortcutSetupLayout::install(m_tabs[tab], page);
        m_pages->addWidget(page);
    }
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages, 1);
}

QWidget* SettingsController::tabColumn(Tab tab) const {
    const auto found = m_tabs.find(tab);
    return found == m_tabs.end() ? nullptr : found->second;
}

void SettingsController::selectTab(Tab tab, bool animated) {
    if (!m_window || !m_tabs.contains(tab))
        return;
    m_selectedTab = tab;
    m_toolBar->selectItem(SettingsTabs::identifier(tab));
    m_pages->setCurrentIndex(SettingsTabs::index(tab));
    resizeForTab(tab, animated);
    refresh();
}

// The window keeps its top edge: Qt resizes from the top left corner, and the window manager
// keeps a client's position when its size changes.
void SettingsController::resizeForTab(Tab tab, bool animated) {
    if (m_resize)
        delete m_resize.data();
    const int target = SettingsTabs::contentHeight(tab);
    QWidget* window = m_window.get();
    if (!animated || !Chrome::shouldAnimate(window) || window->height() == target) {
        window->setFixedSize(SettingsTabs::contentWidth, target);
        return;
    }
    auto* animation = new QVariantAnimation(window);
    animation->setDuration(resizeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(window->height());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, window, [window](const QVariant& value) {
        window->setFixedSize(SettingsTabs::contentWidth, value.toInt());
    });
    m_resize = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SettingsController::changeTab(int index) {
    if (index >= 0 && index < int(SettingsTabs::all.size()))
        selectTab(SettingsTabs::all[std::size_t(index)], true);
}

void SettingsController::show() {
    if (recheckShortcuts)
        recheckShortcuts();
    refresh();
    delete m_pollTimer;
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(1000);
    connect(m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_window->isVisible() && m_selectedTab == Tab::shortcuts)
            visibleRefresh();
    });
    m_pollTimer->start();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool SettingsController::isPolling() const {
    return m_pollTimer && m_pollTimer->isActive();
}

void SettingsController::visibleRefresh() {
    if (!m_window->isVisible())
        return;
    if (recheckShortcuts)
        recheckShortcuts();
    refresh();
}

bool SettingsController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.get() && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void SettingsController::windowWillClose() {
    delete m_pollTimer;
    m_pollTimer = nullptr;
}

} // namespace vistrel
