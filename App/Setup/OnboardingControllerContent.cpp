// The setup window's content and how its controls follow the flow.

#include "App/Setup/OnboardingController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Chrome/SystemColors.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/PreferencesUI.h"
#include "App/Setup/SetupCaptureIllustration.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace vistrel {

namespace {

const QString done = QStringLiteral("\u2713");
const QString current = QStringLiteral("\u25CF");
const QString toCome = QStringLiteral("\u25CB");

// A centred row: the leading views, a flexible gap, then the trailing view.
QWidget* spread(QWidget* leading, QWidget* trailing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leading, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QWidget* hairline() {
    auto* line = new ChromeSurfaceView(ChromeSurfaceView::Kind::divider);
    line->setFixedHeight(1);
    return line;
}

} // namespace

QWidget* OnboardingController::makeContent() {
    auto* picture = new QWidget;
    picture->setFixedHeight(int(SetupCaptureIllustration::sceneSize.height()));
    m_illustration = new SetupCaptureIllustration(nullptr, &m_defaults);
    m_illustration->setFixedWidth(int(SetupCaptureIllustration::sceneSize.width()));
    auto* pictureLayout = new QHBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(m_illustration, 0, Qt::AlignHCenter | Qt::AlignTop);

    auto* heading = new ChromeLabel(L10n::setupHeading(), 23, QFont::DemiBold, Chrome::text());
    heading->setAlignment(Qt::AlignHCenter);

    m_permissionButton->setAccessibleName(L10n::setupScreenPermission());
    connect(m_permissionButton, &QAbstractButton::clicked, this, [this] { permissionAction(); });
    QWidget* permissionRow =
        spread(stepHeading(OnboardingFlow::Step::permission, L10n::setupScreenPermission()),
               m_permissionButton);
    permissionRow->setMinimumHeight(40);

    QWidget* card =
        PreferencesUI::card({PreferencesUI::column({permissionRow, hairline(),
                                                    stepHeading(OnboardingFlow::Step::shortcuts,
                                                                L10n::setupChooseShortcut()),
                                                    m_shortcutSetup, hairline(), makeLoginColumn()},
                                                   10)},
                            12);
    return PreferencesUI::column({picture, heading, card, makeFooter()}, 12);
}

QWidget* OnboardingController::stepHeading(OnboardingFlow::Step step, const QString& title) {
    auto* icon = new ChromeLabel(toCome, 13, QFont::Normal, Chrome::text());
    icon->setWordWrap(false);
    icon->setFixedWidth(16);
    icon->setObjectName(QStringLiteral("setup.step.%1.summary").arg(int(step)));
    m_icons[step] = icon;
    auto* heading = new QWidget;
    auto* layout = new QHBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(new ChromeLabel(title, 13, QFont::DemiBold, Chrome::text()), 1,
                      Qt::AlignVCenter);
    return heading;
}

QWidget* OnboardingController::makeLoginColumn() {
    m_loginChoice->setAccessibleName(L10n::launchAtLogin());
    m_loginChoice->setObjectName(QStringLiteral("setup.login"));
    connect(m_loginChoice, &QCheckBox::clicked, this, [this] { changeLoginChoice(); });
    m_loginSettings->setMinimal(true);
    connect(m_loginSettings, &QAbstractButton::clicked, this,
            [this] { openLoginSettingsByUser(); });
    m_pendingApproval->setMinimal(true);
    connect(m_pendingApproval, &QAbstractButton::clicked, this,
            [this] { continuePendingApproval(); });
    return PreferencesUI::column(
        {spread(stepHeading(OnboardingFlow::Step::start, L10n::launchAtLogin()), m_loginChoice),
         new ChromeLabel(L10n::setupLoginSubtitle(), 11, QFont::Normal, Chrome::secondary()),
         m_loginStatus, m_loginError, m_loginSettings, m_pendingApproval},
        4);
}

QWidget* OnboardingController::makeFooter() {
    m_later = new ChromeTextButton(L10n::setupLater());
    m_later->setMinimal(true);
    m_later->setObjectName(QStringLiteral("setup.later"));
    connect(m_later, &QAbstractButton::clicked, this, [this] { deferSetup(); });
    m_done->setEmphasized(true);
    connect(m_done, &QAbstractButton::clicked, this, [this] { continueSetup(); });
    return spread(m_later, m_done);
}

void OnboardingController::refresh() {
    if (!m_flow)
        return;
    m_flow->refresh();
    m_shortcutSetup->refresh();
    const bool permitted = m_permissionCheck();
    m_permissionButton->setText(permitted      ? L10n::setupGranted()
                                : !m_requested ? L10n::setupRequestPermission()
                                               : L10n::openScreenRecordingSettings());
    m_permissionButton->setEnabled(!permitted);
    m_permissionButton->setHidden(permitted);
    m_permissionButton->setAccessibleDescription(permitted ? L10n::setupPermissionReady()
                                                           : L10n::setupPermissionHelp());
    refreshSteps();
    refreshLogin();
    m_pendingApproval->setHidden(!m_flow->canContinuePendingApproval());
    m_done->setEnabled(m_flow->canStart());
}

void OnboardingController::refreshSteps() {
    for (const auto& [step, icon] : m_icons) {
        const bool isDone = m_flow->completedSteps().contains(step) ||
                            (step == OnboardingFlow::Step::start &&
                             m_flow->loginStatus() == LoginItemController::Status::enabled);
        const bool isCurrent = step == m_flow->step();
        icon->setText(isDone ? done : isCurrent ? current : toCome);
        if (isDone)
            icon->setColor(SystemColors::green());
        else if (isCurrent)
            icon->setColor(SystemColors::blue());
        else
            icon->setColor(Chrome::secondary());
    }
}

void OnboardingController::refreshLogin() {
    m_loginChoice->setChecked(m_flow->wantsLogin);
    using Status = LoginItemController::Status;
    switch (m_flow->loginStatus()) {
    case Status::notRegistered:
        m_loginStatus->setText(L10n::loginStatusDisabled());
        break;
    case Status::enabled:
        m_loginStatus->setText(L10n::loginStatusEnabled());
        break;
    case Status::requiresApproval:
        m_loginStatus->setText(L10n::loginStatusApproval());
        break;
    case Status::notFound:
        m_loginStatus->setText(L10n::loginStatusNotFound());
        break;
    case Status::unknown:
        m_loginStatus->setText(L10n::loginStatusUnknown());
        break;
    }
    const bool showsStatus = m_flow->showsLoginStatus();
    m_loginStatus->setHidden(!showsStatus);
    m_loginSettings->setHidden(!showsStatus);
    QString error;
    if (m_flow->result && m_flow->result->kind == OnboardingFlow::Result::Kind::loginFailed)
        error = m_flow->result->message ? L10n::loginChangeFailed(*m_flow->result->message)
                                        : L10n::setupLoginRetryHelp();
    m_loginError->setText(error);
    m_loginError->setHidden(error.isEmpty());
}

} // namespace vistrel
