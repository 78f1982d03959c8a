#pragma once

#include "App/Guides/GuideControllerServices.h"
#include "App/Guides/GuideFileOperations.h"
#include "App/Shell/ShellGuides.h"

#include <memory>

namespace vistrel {

class GuideLibraryController;
class ShotWorkspaceBridge;

// The shell's guides over the guide core and the one guide file queue, whose drafts live in
// the guides folder: guide windows whose steps are edited in the shot workspace's editor, and
// the guide library.
class GuidesBridge final : public ShellGuides {
public:
    // Without a workspace the guide windows offer no step editing.
    explicit GuidesBridge(QString guidesRoot, std::weak_ptr<ShotWorkspaceBridge> workspace = {},
                          GuideControllerServices services = {});
    ~GuidesBridge() override;

    QString root() const override;
    std::unique_ptr<GuideSession> makeGuide(const QString& title) override;
    Task<std::unique_ptr<GuideSession>> read(QString path) override;
    std::unique_ptr<GuideEditor> makeEditor(std::unique_ptr<GuideSession> session) override;
    bool submitDraft(const GuideSession& session) override;
    void showLibrary(std::function<void(QString path)> onOpen) override;
    Task<QStringList> prepareToTerminate() override;

    GuideLibraryController* library() const { return m_library.get(); }

private:
    const std::shared_ptr<GuideFileOperations> m_files;
    const std::weak_ptr<ShotWorkspaceBridge> m_workspace;
    const GuideControllerServices m_services;
    std::unique_ptr<GuideLibraryController> m_library;
};

} // namespace vistrel
