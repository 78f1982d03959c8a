#pragma once

#include "App/Shell/ShellImageComposition.h"

#include <memory>

namespace vistrel {

class ImageCompositionController;

// The shell's composition window over the real one: commands go through as they are, and the
// window's finished documents and errors reach the hooks the shell installs.
class CompositionBridge final : public ShellImageComposition {
public:
    explicit CompositionBridge(std::unique_ptr<ImageCompositionController> controller);
    ~CompositionBridge() override;

    // Over a new composition window with the real file chooser.
    static std::unique_ptr<ShellImageComposition> make();

    void show(bool presentUI) override;
    void chooseFiles() override;
    void loadSnapshots(std::vector<RenderSnapshot> snapshots, bool presentUI) override;
    void cancel() override;
    Task<void> waitUntilIdle() override;

    ImageCompositionController& controller() const { return *m_controller; }

private:
    std::unique_ptr<ImageCompositionController> m_controller;
};

} // namespace vistrel
