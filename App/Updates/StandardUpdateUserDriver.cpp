#include "App/Updates/StandardUpdateUserDriver.h"

#include "App/Shell/ShellAlert.h"
#include "App/Updates/UpdaterDelegate.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace vistrel {

namespace {

QPushButton* addButton(QMessageBox& alert, const QString& title, QMessageBox::ButtonRole role,
                       const char* name) {
    QPushButton* button = alert.addButton(title, role);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

std::unique_ptr<QMessageBox> makeAlert(const char* name, QMessageBox::Icon icon,
                                       const QString& message, const QString& informative) {
    auto alert = std::make_unique<QMessageBox>();
    prepareAlert(*alert, icon, message, informative);
    alert->setObjectName(QString::fromLatin1(name));
    alert->setWindowTitle(L10n::updateWindowTitle());
    alert->setWindowModality(Qt::NonModal);
    return alert;
}

UpdateChoice choiceOf(QMessageBox& alert) {
    const QAbstractButton* clicked = alert.clickedButton();
    const QString name = clicked ? clicked->objectName() : QString();
    if (name == u"updates.install")
        return UpdateChoice::install;
    if (name == u"updates.skip")
        return UpdateChoice::skip;
    return UpdateChoice::dismiss;
}

} // namespace

StandardUpdateUserDriver::StandardUpdateUserDriver(UpdaterDelegate& delegate,
                                                   QString runningVersion)
    : m_delegate(delegate)
    , m_runningVersion(std::move(runningVersion)) {
}

StandardUpdateUserDriver::~StandardUpdateUserDriver() {
    closeWindows();
}

void StandardUpdateUserDriver::present(std::unique_ptr<QMessageBox> alert,
                                       std::function<void(QMessageBox&)> chosen) {
    closeProgress();
    if (m_window)
        m_window->deleteLater();
    QMessageBox* raw = alert.release();
    raw->setAttribute(Qt::WA_DeleteOnClose);
    m_window = raw;
    // finished comes once, for a button or for closing the window.
    QObject::connect(raw, &QDialog::finished, raw,
                     [raw, chosen = std::move(chosen)] { chosen(*raw); });
    raw->show();
    raw->raise();
    raw->activateWindow();
}

void StandardUpdateUserDriver::showUpdatePermissionRequest(std::function<void(bool)> reply) {
    auto alert = makeAlert("updates.permission", QMessageBox::Question,
                           L10n::updateAutomaticTitle(), L10n::updateAutomaticHelp());
    QPushButton* allow = addButton(*alert, L10n::updateAutomaticAllow(), QMessageBox::AcceptRole,
                                   "updates.permission.allow");
    addButton(*alert, L10n::updateAutomaticDeny(), QMessageBox::RejectRole,
              "updates.permission.deny");
    alert->setDefaultButton(allow);
    present(std::move(alert), [reply = std::move(reply)](QMessageBox& shown) {
        const QAbstractButton* clicked = shown.clickedButton();
        reply(clicked && clicked->objectName() == u"updates.permission.allow");
    });
}

void StandardUpdateUserDriver::showUserInitiatedUpdateCheck(std::function<void()> cancellation) {
    showProgress(L10n::updateChecking(), std::move(cancellation));
}

void StandardUpdateUserDriver::showUpdateFound(const UpdateItem& item, UpdateState state,
                                               std::function<void(UpdateChoice)> reply) {
    closeProgress();
    const bool handles =
        state.userInitiated || !m_delegate.supportsGentleScheduledUpdateReminders() ||
        m_delegate.standardUserDriverShouldHandleShowingScheduledUpdate(item, true);
    m_delegate.standardUserDriverWillHandleShowingUpdate(handles, item, state);
    WaitingUpdate waiting{item, state, std::move(reply)};
    if (handles)
        presentFound(std::move(waiting));
    else
        m_waiting = std::move(waiting);
}

void StandardUpdateUserDriver::presentFound(WaitingUpdate waiting) {
    const UpdateItem& item = waiting.item;
    auto alert = makeAlert(
        "updates.found", QMessageBox::Information, L10n::updateFoundTitle(item.version),
        item.informationOnly ? L10n::updateNotWritable() : L10n::updateFoundHelp(m_runningVersion));
    if (!item.notes.isEmpty())
        alert->setDetailedText(item.notes);
    if (!item.informationOnly) {
        alert->setDefaultButton(
            addButton(*alert, L10n::updateInstall(), QMessageBox::AcceptRole, "updates.install"));
    }
    addButton(*alert, L10n::updateSkip(), QMessageBox::DestructiveRole, "updates.skip");
    addButton(*alert, L10n::updateLater(), QMessageBox::RejectRole, "updates.later");
    present(std::move(alert),
            [reply = std::move(waiting.reply)](QMessageBox& shown) { reply(choiceOf(shown)); });
}

void StandardUpdateUserDriver::showUpdateInFocus() {
    if (m_waiting) {
        WaitingUpdate waiting = std::move(*m_waiting);
        m_waiting.reset();
        m_delegate.standardUserDriverDidReceiveUserAttention(waiting.item);
        presentFound(std::move(waiting));
        return;
    }
    for (QWidget* window : {static_cast<QWidget*>(m_window), static_cast<QWidget*>(m_progress)}) {
        if (window) {
            window->raise();
            window->activateWindow();
        }
    }
}

void StandardUpdateUserDriver::showUpdateNotFound(std::function<void()> acknowledgement) {
    present(makeAlert("updates.none", QMessageBox::Information, L10n::updateUpToDate(),
                      L10n::updateUpToDateHelp(m_runningVersion)),
            [acknowledgement = std::move(acknowledgement)](QMessageBox&) { acknowledgement(); });
}

void StandardUpdateUserDriver::showUpdaterError(UpdateFailure error,
                                                std::function<void()> acknowledgement) {
    present(makeAlert("updates.error", QMessageBox::Warning, L10n::updateFailedTitle(),
                      errorDescription(error)),
            [acknowledgement = std::move(acknowledgement)](QMessageBox&) { acknowledgement(); });
}

void StandardUpdateUserDriver::showDownloadInitiated(std::function<void()> cancellation) {
    m_expectedLength = 0;
    showProgress(L10n::updateDownloading(), std::move(cancellation));
}

void StandardUpdateUserDriver::showDownloadDidReceiveExpectedContentLength(qint64 length) {
    m_expectedLength = length;
    if (m_progress)
        m_progress->setRange(0, 1000);
}

void StandardUpdateUserDriver::showDownloadDidReceiveData(qint64 length) {
    if (m_progress && m_expectedLength > 0)
        m_progress->setValue(int(std::min<qint64>(1000, length * 1000 / m_expectedLength)));
}

void StandardUpdateUserDriver::showDownloadDidStartExtractingUpdate() {
    showProgress(L10n::updatePreparing(), nullptr);
}

void StandardUpdateUserDriver::showExtractionReceivedProgress(double progress) {
    if (!m_progress)
        return;
    m_progress->setRange(0, 1000);
    m_progress->setValue(int(std::clamp(progress, 0.0, 1.0) * 1000));
}

void StandardUpdateUserDriver::showReadyToInstallAndRelaunch(
    std::function<void(UpdateChoice)> reply) {
    auto alert = makeAlert("updates.ready", QMessageBox::Information, L10n::updateReadyTitle(),
                           L10n::updateReadyHelp());
    alert->setDefaultButton(addButton(*alert, L10n::updateInstallAndRelaunch(),
                                      QMessageBox::AcceptRole, "updates.install"));
    addButton(*alert, L10n::updateLater(), QMessageBox::RejectRole, "updates.later");
    present(std::move(alert),
            [reply = std::move(reply)](QMessageBox& shown) { reply(choiceOf(shown)); });
}

void StandardUpdateUserDriver::showInstallingUpdate(bool, std::function<void()>) {
    closeProgress();
}

void StandardUpdateUserDriver::showUpdateInstalledAndRelaunched(
    bool, std::function<void()> acknowledgement) {
    closeWindows();
    acknowledgement();
}

void StandardUpdateUserDriver::dismissUpdateInstallation() {
    m_waiting.reset();
    closeWindows();
    m_delegate.standardUserDriverWillFinishUpdateSession();
}

void StandardUpdateUserDriver::showProgress(const QString& label,
                                            std::function<void()> cancellation) {
    closeProgress();
    auto* progress = new QProgressDialog(label, cancellation ? L10n::cancel() : QString(), 0, 0);
    progress->setObjectName(QStringLiteral("updates.progress"));
    progress->setWindowTitle(L10n::updateWindowTitle());
    progress->setWindowModality(Qt::NonModal);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    if (cancellation) {
        QObject::connect(progress, &QProgressDialog::canceled, progress,
                         [progress, cancellation = std::move(cancellation)] {
                             // Closing emits canceled again: the updater hears it once.
                             progress->blockSignals(true);
                             progress->close();
                             cancellation();
                         });
    }
    m_progress = progress;
    progress->show();
}

void StandardUpdateUserDriver::closeProgress() {
    if (!m_progress)
        return;
    // Closed quietly: only the user's Cancel cancels.
    m_progress->blockSignals(true);
    m_progress->close();
    m_progress = nullptr;
}

void StandardUpdateUserDriver::closeWindows() {
    closeProgress();
    if (m_window) {
        m_window->blockSignals(true);
        m_window->close();
        m_window = nullptr;
    }
}

} // namespace vistrel
