#pragma once

// The settings window over a workspace of fakes (ShotFixture), a login item that answers as
// told and a private clipboard unless a test wants the desktop's.

#include "App/Settings/SettingsController.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "App/Shot/ShotWorkspace.h"

#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include "../Setup/SetupFakes.h"
#include "../Shot/ShotTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vistrel::testing {

// Options over the fakes; a permission check or pasteboard already given is kept.
inline SettingsController::Options settingsOptions(const std::shared_ptr<FakeLoginItem>& login,
                                                   std::shared_ptr<Pasteboard> pasteboard,
                                                   SettingsController::Options options = {}) {
    options.loginController = FakeLoginItem::controller(login);
    options.openLoginSettings = [] {};
    if (!options.pasteboard)
        options.pasteboard = std::move(pasteboard);
    return options;
}

} // namespace vistrel::testing

namespace vistrel::testing {

// One settings window over the fakes, made when a test has stored what it starts from.
struct SettingsFixture {
    ShotFixture shots;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    bool guideOpens = true;
    int guideOpenings = 0;
    QTemporaryDir guides;
    ShortcutRecovery recovery{
        []() -> Result<std::optional<QByteArray>, ShortcutRecovery::LoadFailure> {
            return std::optional<QByteArray>();
        },
        [](const QByteArray&) { return true; },
        // A readable guide, as the recovery hands on only those.
        [this] {
            QFile guide(guides.filePath("guide.txt"));
            if (guide.open(QIODevice::WriteOnly))
                guide.write("Restore the desktop's shortcuts.");
            return std::optional<QUrl>(QUrl::fromLocalFile(guide.fileName()));
        },
        [this](const QUrl&) {
            ++guideOpenings;
            return guideOpens;
        }};
    std::shared_ptr<FakeLoginItem> login = std::make_shared<FakeLoginItem>();
    bool permitted = true;
    std::unique_ptr<SettingsController> controller;

    SettingsController& make(SettingsController::Options options = {}) {
        options.permissionCheck = [this] { return permitted; };
        controller = std::make_unique<SettingsController>(
            *shots.workspace, *defaults, recovery,
            settingsOptions(login, shots.pasteboard, std::move(options)));
        return *controller;
    }
    template <class T = QWidget>
    T* control(const QString& name) const {
        return controller->window()->findChild<T*>(name);
    }
};

} // namespace vistrel::testing
