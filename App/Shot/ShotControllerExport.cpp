// The export window of a shot: at most one, closed with the shot.

#include "App/Output/Export/ImageExportController.h"
#include "App/Output/Export/MarkupDecorationInspector.h"
#include "App/Output/Export/ShotExportHost.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"

namespace vistrel {

void ShotController::exportImage() {
    ShotWorkspace* workspace = m_workspace;
    if (m_closing || !workspace)
        return;
    if (m_exporter) {
        m_exporter->show();
        return;
    }
    const std::optional<RenderSnapshot> snapshot = composedSnapshot();
    if (!snapshot)
        return;
    ImageExportController::Services services{workspace->sharedDefaults()};
    services.makeInspector = MarkupDecorationInspector::factory(&workspace->defaults());
    auto made = ImageExportController::make(std::make_shared<ShotExportHost>(this), *snapshot,
                                            std::move(services));
    if (!made) {
        showError({QStringLiteral("Vistrel.PNGExport"), 1,
                   std::visit([](auto reason) { return errorDescription(reason); }, made.error())});
        return;
    }
    m_exporter = std::move(made).value();
    QPointer<ShotController> self(this);
    m_exporter->onClose = [self] {
        // The window is still in its close notification: let it go afterwards.
        if (self && self->m_exporter)
            self->m_exporter.release()->deleteLater();
    };
    m_exporter->show();
}

void ShotController::closeExporter() {
    if (m_exporter)
        m_exporter->closeForShot();
}

} // namespace vistrel
