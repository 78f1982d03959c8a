// Construction of the setup window, its actions, and how it shows and ends.

#include "App/Setup/OnboardingController.h"

#include "App/Capture/CaptureAuthorization.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/ShortcutSetupLayout.h"
#include "App/Shortcuts/ShortcutSetupView.h"
#include "Platform/Login/AutostartEntry.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Shortcuts/CaptureSetupState.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace vistrel {

namespace {

const QString loginChoiceKey = QStringLiteral("captureLoginEnabled");
const QString setupCompletedKey = QStringLiteral("captureSetupCompleted");
const QString setupSchemaKey = QStringLiteral("captureSetupSchema");

ChromeTextButton* button(const QString& title, const QString& identifier) {
    auto* made = new ChromeTextButton(title);
    made->setObjectName(identifier);
    return made;
}

ChromeLabel* statusLine(const QString& identifier) {
    auto* label = new ChromeLabel(QString(), 11, QFont::Normal, Chrome::secondary());
    label->setObjectName(identifier);
    return label;
}

} // namespace

OnboardingController::OnboardingController(UserDefaults& defaults, ShortcutRecovery& recovery,
                                           Operations operations)
    : m_defaults(defaults)
    , m_window(std::make_unique<QWidget>())
    , m_permissionCheck(operations.permissionCheck ? std::move(operations.permissionCheck)
                                                   : [] { return true; })
    , m_permissionRequest(operations.permissionRequest ? std::move(operations.permissionRequest)
                                                       : [] { return true; })
    , m_shortcutAvailable(std::move(operations.shortcutAvailable))
    , m_openLoginSettings(operations.openLoginSettings
                              ? std::move(operations.openLoginSettings)
                              : [] { (void)AutostartEntry::openStartupSettings(); })
    , m_persistLoginChoice(
          operations.persistLoginChoice
              ? std::move(operations.persistLoginChoice)
              : [store = &defaults](bool on) { (void)store->set(loginChoiceKey, on); })
    , m_shortcutSetup(new ShortcutSetupView(QStringLiteral("setup"), recovery, defaults))
    , m_permissionButton(button(QString(), QStringLiteral("setup.permission")))
    , m_done(button(L10n::setupDone(), QStringLiteral("setup.continue")))
    , m_loginSettings(
          button(L10n::openLoginItemsSettings(), QStringLiteral("setup.login.settings")))
    , m_pendingApproval(
          button(L10n::setupLoginContinuePending(), QStringLiteral("setup.login.pending")))
    , m_loginChoice(new QCheckBox)
    , m_loginStatus(statusLine(QStringLiteral("setup.login.status")))
    , m_loginError(statusLine(QStringLiteral("setup.login.error"))) {
    Q_ASSERT(m_shortcutAvailable);
    shortcutStatuses = [] { return std::vector<ShortcutBindingStatus>{}; };
    if (operations.replacementRequested)
        m_shortcutSetup->replacementRequested = std::move(operations.replacementRequested);

    m_window->resize(520, 850);
    m_window->setWindowTitle(L10n::setupTitle());
    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setObjectName(QStringLiteral("setup"));
    m_window->setAutoFillBackground(true);
    QPalette background = m_window->palette();
    background.setColor(QPalette::Window, Chrome::canvas().resolved(m_window.get()));
    m_window->setPalette(background);
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, m_window.get(),
            [window = m_window.get()] {
                QPalette palette = window->palette();
                palette.setColor(QPalette::Window, Chrome::canvas().resolved(window));
                window->setPalette(palette);
            });
    m_window->installEventFilter(this);
    Chrome::center(m_window.get(), nullptr);

    // Without a stored choice, launching at login starts on unless setup was completed before
    // and the login item is not registered.
    const bool completedBefore = defaults.boolValue(setupCompletedKey).value_or(false);
    const std::optional<bool> loginChoice =
        operations.loginChoice ? operations.loginChoice : defaults.boolValue(loginChoiceKey);
    const QPointer<OnboardingController> self(this);
    m_flow.emplace(
        m_permissionCheck, [self] { return self && self->shortcutReady(); },
        operations.loginController ? std::move(*operations.loginController) : LoginItemController(),
        [completedBefore] { return completedBefore; }, loginChoice);
    m_flow->refresh();

    m_shortcutSetup->changed = [self] {
        if (!self)
            return;
        if (self->shortcutChanged)
            self->shortcutChanged();
        self->refresh();
    };
    ShortcutSetupLayout::install(makeContent(), m_window.get());
    m_activationObserver = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                   [this](Qt::ApplicationState state) {
                                       if (state == Qt::ApplicationActive)
                                           visibleRefresh();
                                   });
    refresh();
}

OnboardingController::~OnboardingController() {
    disconnect(m_activationObserver);
    m_window->removeEventFilter(this);
}

bool OnboardingController::shouldShow(const UserDefaults& defaults) {
    if (!defaults.value(setupSchemaKey) && !defaults.value(setupCompletedKey))
        return true;
    // A schema that is not a whole number counts as none.
    const int schema = int(defaults.integer(setupSchemaKey).value_or(0));
    return CaptureSetupState::shouldShow(schema, HotKeys::replacementEnabled(defaults));
}

bool OnboardingController::shortcutReady() const {
    const std::vector<ShortcutBindingStatus> statuses = shortcutStatuses();
    const bool replacement = m_shortcutSetup->replacementRequested();
    if (statuses.empty() && !replacement)
        return m_shortcutAvailable();
    if (replacement) {
        const std::vector<ReplacementRowStatus> rows = m_shortcutSetup->rowStates();
        return std::find(rows.begin(), rows.end(), ReplacementRowStatus::ready) != rows.end();
    }
    const std::vector<ShortcutBindingStatus> live = m_shortcutSetup->shortcutStatuses();
    const ShortcutChord chosen = m_shortcutSetup->selectedChord();
    return std::any_of(live.begin(), live.end(), [&](const ShortcutBindingStatus& status) {
        return status.binding.chord == chosen && status.registered;
    });
}

void OnboardingController::visibleRefresh() {
    if (!m_window->isVisible())
        return;
    if (shortcutChanged)
        shortcutChanged();
    refresh();
}

bool OnboardingController::isPolling() const {
    return m_pollTimer && m_pollTimer->isActive();
}

void OnboardingController::show() {
    if (shortcutChanged)
        shortcutChanged();
    refresh();
    delete m_pollTimer;
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(1000);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { visibleRefresh(); });
    m_pollTimer->start();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void OnboardingController::permissionAction() {
    if (m_requested) {
        CaptureAuthorization::openSettings();
        return;
    }
    m_requested = true;
    (void)m_permissionRequest();
    refresh();
}

void OnboardingController::changeLoginChoice() {
    if (!m_flow->completed() && !m_flow->isApplying()) {
        m_flow->wantsLogin = m_loginChoice->isChecked();
        m_flow->result.reset();
    }
    m_persistLoginChoice(m_flow->wantsLogin);
    refresh();
}

void OnboardingController::openLoginSettingsByUser() {
    m_openLoginSettings();
}

void OnboardingController::continueSetup() {
    if (m_flow->continueSetup() == OnboardingFlow::Result::completed())
        complete();
    else
        refresh();
}

void OnboardingController::continuePendingApproval() {
    if (m_flow->continueWithPendingApproval())
        complete();
    else
        refresh();
}

void OnboardingController::complete() {
    if (m_completionNotified)
        return;
    m_completionNotified = true;
    m_persistLoginChoice(m_flow->wantsLogin);
    if (finished)
        finished();
    m_window->close();
}

void OnboardingController::deferSetup() {
    if (!m_deferralNotified && !m_completionNotified) {
        m_deferralNotified = true;
        if (deferred)
            deferred();
    }
    m_window->close();
}

void OnboardingController::windowWillClose() {
    delete m_pollTimer;
    m_pollTimer = nullptr;
    // Closing counts as putting setup off, once, and never after completion.
    if (!m_completionNotified && !m_deferralNotified) {
        m_deferralNotified = true;
        if (deferred)
            deferred();
    }
}

bool OnboardingController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.get() && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

} // namespace vistrel
