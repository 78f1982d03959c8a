#pragma once

#include "App/Guides/GuideFileOperations.h"
#include "App/Shell/ShellGuides.h"

#include <memory>

namespace vistrel {

// The shell's guides over the guide core and the one guide file queue, whose drafts live in
// the guides folder.
class GuidesBridge final : public ShellGuides {
public:
    explicit GuidesBridge(QString guidesRoot);

    QString root() const override;
    std::unique_ptr<GuideSession> makeGuide(const QString& title) override;
    Task<std::unique_ptr<GuideSession>> read(QString path) override;
    std::unique_ptr<GuideEditor> makeEditor(std::unique_ptr<GuideSession> session) override;
    bool submitDraft(const GuideSession& session) override;
    void showLibrary(std::function<void(QString path)> onOpen) override;
    Task<QStringList> prepareToTerminate() override;

private:
    const std::shared_ptr<GuideFileOperations> m_files;
};

} // namespace vistrel
