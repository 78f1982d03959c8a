#include "App/Shell/CapturePaletteBridge.h"

#include "App/Palette/CapturePaletteController.h"
#include "VistrelKit/Foundation/UserDefaults.h"

namespace vistrel {

CapturePaletteBridge::CapturePaletteBridge(std::unique_ptr<CapturePaletteController> controller)
    : m_controller(std::move(controller)) {
    CapturePaletteController& palette = *m_controller;
    palette.isApplicationBusy = [this] {
        return callbacks.isApplicationBusy && callbacks.isApplicationBusy();
    };
    palette.allowsExecution = [this] {
        return !callbacks.allowsExecution || callbacks.allowsExecution();
    };
    palette.offersMode = [this](Mode mode) {
        return !callbacks.offersMode || callbacks.offersMode(mode);
    };
    palette.onPresent = [this] {
        if (callbacks.onPresent)
            callbacks.onPresent();
    };
    palette.onExecute = [this](const Configuration& configuration) {
        if (callbacks.onExecute)
            callbacks.onExecute(configuration);
    };
    palette.onCancel = [this] {
        if (callbacks.onCancel)
            callbacks.onCancel();
    };
    palette.onInterrupted = [this] {
        if (callbacks.onInterrupted)
            callbacks.onInterrupted();
    };
    palette.onError = [this](const CapturePalette::Failure& failure) {
        if (callbacks.onError)
            callbacks.onError(errorDescription(failure));
    };
}

CapturePaletteBridge::~CapturePaletteBridge() = default;

std::unique_ptr<ShellCapturePalette>
CapturePaletteBridge::production(std::shared_ptr<UserDefaults> defaults) {
    const QString key = QString::fromLatin1(CapturePaletteController::defaultsKey);
    CapturePaletteController::Sources sources;
    sources.load = [defaults, key] { return defaults->data(key); };
    sources.save = [defaults, key](const QByteArray& data) {
        (void)defaults->set(key, UserDefaultsValue(data));
    };
    return std::make_unique<CapturePaletteBridge>(
        std::make_unique<CapturePaletteController>(std::move(sources)));
}

void CapturePaletteBridge::show(bool presentUI) {
    m_controller->show(presentUI);
}

bool CapturePaletteBridge::isDispatching() const {
    return m_controller->model().isDispatching();
}

bool CapturePaletteBridge::isReady() const {
    return m_controller->model().phase() == CapturePalette::Phase::ready;
}

bool CapturePaletteBridge::dismissPending() {
    return m_controller->dismissPending();
}

} // namespace vistrel
