// Saving a shot as a project package.

#include "App/Shot/ShotController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotWorkspace.h"
#include "VistrelKit/ImageOutput/OutputFileName.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QPointer>

namespace vistrel {

namespace {

ShotError projectSaveError(const QString& message) {
    return {QStringLiteral("Vistrel.ProjectPackage"), 1, message};
}

} // namespace

void ShotController::saveProject() {
    ShotWorkspace* workspace = m_workspace;
    if (m_ownsModal || !workspace)
        return;
    const std::optional<RenderSnapshot> snapshot = composedSnapshot();
    if (!snapshot)
        return;
    m_ownsModal = true;
    QPointer<ShotController> self(this);
    const std::optional<ProjectDestination> chosen = workspace->projectDestinationChooser()(
        m_panel.get(), SavePanelFolder::orDefault({}),
        outputFileName(snapshot->document().title, ProjectPackage::fileExtension));
    if (!self)
        return;
    m_ownsModal = false;
    if (!chosen || !m_workspace)
        return;
    QPointer<ShotWorkspace> weakWorkspace(workspace);
    const bool accepted = workspace->projectFiles().save(
        *snapshot, chosen->url, chosen->includeStoredText, *workspace,
        [self, weakWorkspace](Result<ProjectPackage::Exported, ProjectRequestFailure> result) {
            if (result) {
                Chrome::announce(L10n::projectSaved());
                return;
            }
            if (result.error().cancelled)
                return;
            if (self && !self->isClosing())
                self->showError(projectSaveError(result.error().message));
            else if (weakWorkspace && weakWorkspace->onError)
                weakWorkspace->onError(projectSaveError(result.error().message));
        });
    if (!accepted && workspace->onError)
        workspace->onError(projectSaveError(L10n::projectInvalid()));
}

} // namespace vistrel
