#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/LabelFit.h"
#include "App/Recording/ClipRecordingPanel.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// The panel with the longest texts of each phase, in both looks, saved into
// WindowGallery/recording-panel-<phase>-<look>-<language>.png; runs in Korean as
// AppTests.korean too.
TEST(ClipRecordingPanelLabelsFitTests, EveryPhaseFitsInBothLooks) {
    QDir().mkpath(QStringLiteral("WindowGallery"));
    const struct {
        const char* phase;
        QString status;
        QString primary;
        QString pause;
    } phases[] = {
        {"armed", L10n::clipPreparation(3840, 2160), L10n::clipStart(), L10n::recordingPause()},
        {"recording", L10n::clipRecordingSeconds(35999), L10n::clipStop(), L10n::recordingPause()},
        {"paused", L10n::recordingPaused(), L10n::clipStop(), L10n::recordingResume()},
        {"saving", L10n::clipSavingSource(), L10n::clipStop(), L10n::recordingPause()},
        {"blocked", L10n::clipStopPending(), L10n::more(), L10n::recordingPause()},
        {"cleanup", L10n::clipCleanupPending(), L10n::more(), L10n::recordingPause()},
    };
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        for (const auto& p : phases) {
            SCOPED_TRACE(p.phase);
            ClipRecordingPanel panel;
            panel.setStatus(p.status);
            panel.primaryButton()->setText(p.primary);
            panel.pauseButton()->setText(p.pause);
            panel.show();
            EXPECT_EQ(testing::clippedLabels(panel), QStringList());
            // Every button shows its whole title inside the bar.
            for (ChromeTextButton* button :
                 {panel.pauseButton(), panel.primaryButton(), panel.cancelButton()}) {
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << button->text().toStdString();
                EXPECT_LE(button->mapTo(&panel, QPoint(button->width(), 0)).x(),
                          ClipRecordingPanel::barSize.width());
            }
            const QLabel& status = *panel.statusLabel();
            EXPECT_GE(status.height(), status.heightForWidth(status.width()));
            const QString file = QStringLiteral("WindowGallery/recording-panel-%1-%2-%3.png")
                                     .arg(QLatin1String(p.phase),
                                          look == Appearance::dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light"),
                                          L10n::language());
            EXPECT_TRUE(panel.grab().save(file));
        }
    }
    ChromeEnvironment::shared().setAppearance(Appearance::light);
}

} // namespace
} // namespace vistrel
