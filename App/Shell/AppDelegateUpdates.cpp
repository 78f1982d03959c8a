// Updates and feedback: the updater, the busy check that holds its relaunch back, the
// check-for-updates and feedback menu items.

#include "App/Shell/AppDelegate.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Palette/CaptureCountdownController.h"
#include "App/Updates/OmbrixUpdater.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Updates/DistributionSettings.h"
#include "VistrelKit/Updates/ShippedInfo.h"
#include "VistrelKit/Updates/UpdateInstallSession.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSysInfo>
#include <QTextEdit>

namespace vistrel {

namespace {

DistributionSettings shippedDistribution() {
    return DistributionSettings(ShippedInfo::shipped(), QSysInfo::prettyProductName());
}

bool isEditableText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    return false;
}

} // namespace

OmbrixUpdater* AppDelegate::updaterController() {
    if (!m_updater && m_makeUpdater) {
        m_updater =
            m_makeUpdater([self = QPointer(this)] { return self && self->updateCanRelaunch(); },
                          [self = QPointer(this)] {
                              if (self)
                                  self->terminate();
                          },
                          m_relaunchAfterQuit ? m_relaunchAfterQuit : [](const QString&) {});
    }
    return m_updater.get();
}

void AppDelegate::startUpdater() {
    OmbrixUpdater* updater = updaterController();
    if (!updater)
        return;
    updater->setReminderChanged([self = QPointer(this)](bool pending) {
        if (self)
            self->updateReminderChanged(pending);
    });
    updater->startUpdater();
}

bool AppDelegate::updateCanRelaunch() const {
    const QWidget* focus = QApplication::focusWidget();
    UpdateInstallSession::Activity activity;
    activity.capturing = m_capture->isWorking() || scrollCaptureBusy() || paletteDispatching() ||
                         (m_captureCountdown && m_captureCountdown->isRunning()) ||
                         m_clipboardOutputTask.has_value();
    activity.recording = recorderBusy();
    activity.enteringText = focus && focus->window()->isVisible() && isEditableText(focus);
    activity.modal = QApplication::activeModalWidget() != nullptr;
    // A drag, a gesture or a stroke in progress holds a button down.
    activity.uncommittedDraft = QGuiApplication::mouseButtons() != Qt::NoButton;
    return UpdateInstallSession::canRelaunch(activity);
}

void AppDelegate::checkForUpdates() {
    if (OmbrixUpdater* updater = updaterController())
        updater->checkForUpdates();
}

void AppDelegate::sendFeedback() {
    if (const auto url = shippedDistribution().feedbackURL())
        QDesktopServices::openUrl(*url);
}

void AppDelegate::addUpdateItem(QMenu& menu) {
    QAction* item =
        addCommand(menu, L10n::checkForUpdates(), &AppDelegate::checkForUpdates, "updates.check");
    if (menu.objectName() != u"status-menu")
        return;
    if (const auto symbol = SymbolImage::named(QStringLiteral("arrow.down.circle")))
        item->setIcon(symbol->icon(Chrome::text().resolved()));
}

void AppDelegate::addFeedbackItem(QMenu& menu) {
    if (shippedDistribution().feedbackURL())
        addCommand(menu, L10n::sendFeedback(), &AppDelegate::sendFeedback, "sendFeedback");
}

} // namespace vistrel
