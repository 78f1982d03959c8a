#pragma once

#include "App/Updates/UpdateUserDriver.h"

#include <QStringList>

#include <functional>

namespace vistrel::testing {

// A user driver that records each stage by name and keeps its replies, so that a test answers
// for the user.
class RecordingUpdateUserDriver final : public UpdateUserDriver {
public:
    QStringList stages;
    std::function<void(bool)> permissionReply;
    std::function<void(UpdateChoice)> foundReply;
    std::function<void(UpdateChoice)> readyReply;
    std::function<void()> cancellation;
    std::function<void()> acknowledgement;
    std::function<void()> retryTermination;
    std::optional<UpdateFailure> error;
    std::optional<UpdateItem> found;

    void showUpdatePermissionRequest(std::function<void(bool)> reply) override {
        stages << "permission";
        permissionReply = std::move(reply);
    }
    void showUserInitiatedUpdateCheck(std::function<void()> cancel) override {
        stages << "checking";
        cancellation = std::move(cancel);
    }
    void showUpdateFound(const UpdateItem& item, UpdateState,
                         std::function<void(UpdateChoice)> reply) override {
        stages << "found";
        found = item;
        foundReply = std::move(reply);
    }
    void showUpdateNotFound(std::function<void()> acknowledge) override {
        stages << "notFound";
        acknowledgement = std::move(acknowledge);
    }
    void showUpdaterError(UpdateFailure failure, std::function<void()> acknowledge) override {
        stages << "error";
        error = failure;
        acknowledgement = std::move(acknowledge);
    }
    void showDownloadInitiated(std::function<void()> cancel) override {
        stages << "download";
        cancellation = std::move(cancel);
    }
    void showDownloadDidReceiveExpectedContentLength(qint64) override { stages << "length"; }
    void showDownloadDidReceiveData(qint64) override {
        if (stages.isEmpty() || stages.back() != u"data")
            stages << "data";
    }
    void showDownloadDidStartExtractingUpdate() override { stages << "extracting"; }
    void showExtractionReceivedProgress(double) override { stages << "extracted"; }
    void showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) override {
        stages << "ready";
        readyReply = std::move(reply);
    }
    void showInstallingUpdate(bool, std::function<void()> retry) override {
        stages << "installing";
        retryTermination = std::move(retry);
    }
    void showUpdateInstalledAndRelaunched(bool, std::function<void()>) override {
        stages << "installed";
    }
    void showUpdateInFocus() override { stages << "focus"; }
    void dismissUpdateInstallation() override { stages << "dismiss"; }
};

} // namespace vistrel::testing
