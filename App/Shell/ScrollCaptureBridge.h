#pragma once

#include "App/Shell/ShellScrollCapture.h"

#include <memory>

namespace vistrel {

class ScrollCaptureController;
class SessionEvents;

// The shell's scrolling capture over the real controller, made on the first start and kept
// for every later one, with the desktop session's events.
class ScrollCaptureBridge final : public ShellScrollCapture {
public:
    ScrollCaptureBridge();
    ~ScrollCaptureBridge() override;

    bool isBusy() const override;
    bool start(ScrollCaptureRequest request) override;
    void cancel() override;

    // None before the first start.
    ScrollCaptureController* controller() const { return m_controller.get(); }

private:
    void makeController();

    std::unique_ptr<SessionEvents> m_sessionEvents;
    std::unique_ptr<ScrollCaptureController> m_controller;
};

} // namespace vistrel
