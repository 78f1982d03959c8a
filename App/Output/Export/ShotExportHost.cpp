#include "App/Output/Export/ShotExportHost.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotToolbarView.h"
#include "App/Shot/ShotWorkspace.h"
#include "App/Sound/ProductFeedback.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

ShotExportHost::ShotExportHost(ShotController* shot)
    : m_shot(shot)
    , m_workspace(shot->workspace())
    , m_cache(shot->cache()) {
}

bool ShotExportHost::hasShot() const {
    return m_shot && !m_shot->isClosing();
}

bool ShotExportHost::hasWorkspace() const {
    return m_workspace;
}

std::optional<RenderSnapshot> ShotExportHost::composedSnapshot() {
    return hasShot() ? m_shot->composedSnapshot() : std::nullopt;
}

bool ShotExportHost::commit(const EditState& edits, const DocumentAssets& adding) {
    return hasShot() && m_shot->session()->commit(edits, adding);
}

RenderedPNGSourcePointer ShotExportHost::cache() const {
    return m_cache;
}

PNGFileExports* ShotExportHost::fileExports() {
    return m_workspace ? &m_workspace->fileExports() : nullptr;
}

OutputFolderPreferences* ShotExportHost::outputFolders() {
    return m_workspace ? &m_workspace->outputFolders() : nullptr;
}

std::shared_ptr<DocumentReference> ShotExportHost::hold() {
    return m_workspace && m_shot ? m_workspace->references().hold(m_shot->id()) : nullptr;
}

void ShotExportHost::reportOutputFailure(const QString& message) {
    if (m_workspace && m_workspace->onOutputFailure)
        m_workspace->onOutputFailure(message);
}

bool ShotExportHost::savesAndCloses() const {
    return m_workspace &&
           m_workspace->defaults().boolValue(QStringLiteral("saveAndClose")).value_or(false);
}

std::optional<QString> ShotExportHost::presetRoot() const {
    return m_workspace ? m_workspace->store().presetFolder() : std::nullopt;
}

void ShotExportHost::showExportSuccess() {
    if (!hasShot())
        return;
    ProductFeedback::raise(ProductFeedback::Event::saved);
    Chrome::announce(L10n::savedImageAnnouncement());
    if (ShotToolbarButton* button =
            m_shot->toolbar()->button(QStringLiteral("square.and.arrow.down")))
        button->showSuccess();
}

void ShotExportHost::closeShot() {
    if (hasShot())
        m_shot->close();
}

} // namespace vistrel
