#pragma once

#include "App/Output/Export/ImageExportHost.h"

#include <QPointer>

namespace vistrel {

class ShotController;
class ShotWorkspace;

// A shot window and its workspace as the export window sees them; either may go while the
// export window is open.
class ShotExportHost final : public ImageExportHost {
public:
    explicit ShotExportHost(ShotController* shot);

    bool hasShot() const override;
    bool hasWorkspace() const override;
    std::optional<RenderSnapshot> composedSnapshot() override;
    bool commit(const EditState& edits, const DocumentAssets& adding) override;
    RenderedPNGSourcePointer cache() const override;
    PNGFileExports* fileExports() override;
    OutputFolderPreferences* outputFolders() override;
    std::shared_ptr<DocumentReference> hold() override;
    void reportOutputFailure(const QString& message) override;
    bool savesAndCloses() const override;
    std::optional<QString> presetRoot() const override;
    void showExportSuccess() override;
    void closeShot() override;

private:
    QPointer<ShotController> m_shot;
    QPointer<ShotWorkspace> m_workspace;
    RenderedPNGSourcePointer m_cache;
};

} // namespace vistrel
