#pragma once

#include "App/Shell/ShellCaptureService.h"

#include <memory>

namespace vistrel {

class CaptureService;

// The shell's capture service over the capture session: requests go through as they are,
// outcomes come back with their frames in Qt's screen space.
class CaptureServiceBridge final : public ShellCaptureService {
public:
    explicit CaptureServiceBridge(std::unique_ptr<CaptureService> service);
    ~CaptureServiceBridge() override;

    bool isWorking() const override;
    void start(const Request& request) override;
    void captureAllDisplays(int delaySeconds) override;
    void cancel(bool notify) override;

    CaptureService& service() const { return *m_service; }

private:
    void forwardOutcomes();
    void forwardTargets();

    std::unique_ptr<CaptureService> m_service;
};

} // namespace vistrel
