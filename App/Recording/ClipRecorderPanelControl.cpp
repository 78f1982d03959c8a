// The recorder's side of its panel: building it for the armed target, and its texts by phase.

#include "App/Recording/ClipRecorder.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Recording/ClipRecordingPanel.h"
#include "App/Recording/ClipRecordingPanelPlacement.h"
#include "App/Shot/ShotScreens.h"

#include "Platform/ScreenCapture/ScreenCapture.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>

namespace vistrel {

void ClipRecorder::buildPanel() {
    closePanel();
    m_panel = std::make_unique<ClipRecordingPanel>();
    ClipRecordingPanel& panel = *m_panel;
    panel.setStatus(L10n::clipPreparation(m_target->pixelSize.width, m_target->pixelSize.height));
    panel.onPrimary = [this] { primaryAction(); };
    panel.onPause = [this] { togglePause(); };
    panel.onCancel = [this] { cancelRecording(); };

    const QSize bar = ClipRecordingPanel::barSize;
    const ClipRecordingPanelPlacement placement = ClipRecordingPanelPlacement::choose(
        *m_target, Size{double(bar.width()), double(bar.height())}, screenCapture().displays());
    m_panelOverArea = placement.overArea;
    const QPoint topLeft = placement.frame
                               ? ShotScreens::space().toQt(*placement.frame).topLeft().toPoint()
                               : QPoint();
    panel.present(topLeft);
}

void ClipRecorder::closePanel() {
    if (!m_panel)
        return;
    m_panel->hide();
    m_panel->close();
    m_panel.reset();
    m_panelOverArea = false;
}

void ClipRecorder::bringPanelForward() {
    // A panel over the recorded area stays unmapped while it would be recorded.
    if (m_panel && !(m_capturingHidden && m_panelOverArea))
        m_panel->bringForward();
}

void ClipRecorder::showStatus(const QString& text) {
    if (m_panel)
        m_panel->setStatus(text);
}

void ClipRecorder::primaryAction() {
    if (m_phase == Phase::armed)
        start();
    else
        stop();
}

void ClipRecorder::refreshPanelForPhase() {
    if (!m_panel)
        return;
    ClipRecordingPanel& panel = *m_panel;
    if (m_phase == Phase::finishing && handingOff())
        panel.setStatus(L10n::clipSavingSource());
    if (m_phase == Phase::blocked) {
        panel.setStatus(captureMayBeActive() ? L10n::clipStopPending()
                                             : L10n::clipCleanupPending());
        panel.primaryButton()->setText(L10n::more());
        panel.primaryButton()->setEnabled(true);
        panel.cancelButton()->show();
    }
    panel.cancelButton()->setEnabled(mayCancel());
}

} // namespace vistrel
