#pragma once

#include "App/Guides/GuideController.h"
#include "App/Shell/ShellGuides.h"

#include <memory>

namespace vistrel {

// The shell's guide editor over the guide window.
class GuideEditorBridge final : public GuideEditor {
public:
    explicit GuideEditorBridge(std::unique_ptr<GuideController> controller);

    GuideController& controller() const { return *m_controller; }

    QUuid id() const override;
    QWidget* window() const override;
    void bringForward() override;
    void refresh() override;
    void saveDraft() override;
    void chooseExport() override;
    bool prepareToTerminate() override;

private:
    std::unique_ptr<GuideController> m_controller;
};

} // namespace vistrel
