#include "App/Shell/CompositionBridge.h"

#include "App/Output/Composition/ImageCompositionController.h"
#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

CompositionBridge::CompositionBridge(std::unique_ptr<ImageCompositionController> controller)
    : m_controller(std::move(controller)) {
    // The shell installs its hooks after construction; the window asks for them when it needs
    // them. The window is owned here, so it never outlives this object.
    m_controller->onComplete = [this](RenderSnapshot snapshot) -> Task<void> {
        if (!onComplete)
            throw CancellationError();
        return onComplete(std::move(snapshot));
    };
    m_controller->onError = [this](const QString& message) {
        if (onError)
            onError(message);
    };
}

CompositionBridge::~CompositionBridge() = default;

std::unique_ptr<ShellImageComposition> CompositionBridge::make() {
    return std::make_unique<CompositionBridge>(std::make_unique<ImageCompositionController>());
}

void CompositionBridge::show(bool presentUI) {
    m_controller->show(presentUI);
}

void CompositionBridge::chooseFiles() {
    m_controller->chooseFiles();
}

void CompositionBridge::loadSnapshots(std::vector<RenderSnapshot> snapshots, bool presentUI) {
    m_controller->loadSnapshots(std::move(snapshots), presentUI);
}

void CompositionBridge::cancel() {
    m_controller->cancel();
}

Task<void> CompositionBridge::waitUntilIdle() {
    return m_controller->waitUntilIdle();
}

} // namespace vistrel
