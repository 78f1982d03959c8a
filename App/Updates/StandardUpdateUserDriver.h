#pragma once

#include "App/Updates/UpdateUserDriver.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QProgressDialog;

namespace vistrel {

class UpdaterDelegate;

// The updater's standard windows, as Qt dialogs that never block the rest of the application:
// the question about automatic checks, the progress of a check, a download and its
// preparation, the found update, the ready-to-install question, "up to date" and the errors.
// A found update of a scheduled check waits unseen when the delegate asks so, until the user
// brings it into focus. Every window and button has an object name ("updates.found",
// "updates.install", ...) for tests and the probes.
class StandardUpdateUserDriver final : public UpdateUserDriver {
public:
    // `runningVersion` is named in the found update's window.
    StandardUpdateUserDriver(UpdaterDelegate& delegate, QString runningVersion);
    ~StandardUpdateUserDriver() override;

    void showUpdatePermissionRequest(std::function<void(bool)> reply) override;
    void showUserInitiatedUpdateCheck(std::function<void()> cancellation) override;
    void showUpdateFound(const UpdateItem& item, UpdateState state,
                         std::function<void(UpdateChoice)> reply) override;
    void showUpdateNotFound(std::function<void()> acknowledgement) override;
    void showUpdaterError(UpdateFailure error, std::function<void()> acknowledgement) override;
    void showDownloadInitiated(std::function<void()> cancellation) override;
    void showDownloadDidReceiveExpectedContentLength(qint64 length) override;
    void showDownloadDidReceiveData(qint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) override;
    void showInstallingUpdate(bool applicationTerminated,
                              std::function<void()> retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched,
                                          std::function<void()> acknowledgement) override;
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;

private:
    struct WaitingUpdate {
        UpdateItem item;
        UpdateState state;
        std::function<void(UpdateChoice)> reply;
    };

    void presentFound(WaitingUpdate waiting);
    void showProgress(const QString& label, std::function<void()> cancellation);
    void closeProgress();
    // Shows the alert without blocking and hands the button pressed to `chosen` once.
    void present(std::unique_ptr<QMessageBox> alert, std::function<void(QMessageBox&)> chosen);
    void closeWindows();

    UpdaterDelegate& m_delegate;
    const QString m_runningVersion;
    std::optional<WaitingUpdate> m_waiting;
    QPointer<QMessageBox> m_window;
    QPointer<QProgressDialog> m_progress;
    qint64 m_expectedLength = 0;
};

} // namespace vistrel
