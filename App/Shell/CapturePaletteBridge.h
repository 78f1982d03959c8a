#pragma once

#include "App/Shell/ShellCapturePalette.h"

#include <memory>

namespace vistrel {

// The shell's capture palette over the palette controller: the shell's callbacks are read when
// the controller calls, so the shell may set them at any time.
class UserDefaults;

class CapturePaletteBridge final : public ShellCapturePalette {
public:
    explicit CapturePaletteBridge(std::unique_ptr<CapturePaletteController> controller);
    ~CapturePaletteBridge() override;

    // The production palette: its configuration remembered in `defaults`, closed by the
    // system's sleep.
    static std::unique_ptr<ShellCapturePalette> production(std::shared_ptr<UserDefaults> defaults);

    void show(bool presentUI) override;
    bool isDispatching() const override;
    bool isReady() const override;
    bool dismissPending() override;
    CapturePaletteController* controller() override { return m_controller.get(); }

private:
    std::unique_ptr<CapturePaletteController> m_controller;
};

} // namespace vistrel
