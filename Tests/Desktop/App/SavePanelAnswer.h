#pragma once

#include "Desktop/App/RunningApplication.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace vistrel::testing {

// Answers a save panel with Return, as a person would, from a timer: the panel runs an event
// loop of its own. On a busy machine the panel can be modal before it has the keyboard, so
// Return goes only to the active panel, and again while it stays; a panel that never goes is
// refused so the test fails instead of hanging.
class SavePanelAnswer {
public:
    // `firstSeen` runs once, when the panel is first active.
    explicit SavePanelAnswer(std::function<void()> firstSeen = {}) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, firstSeen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (++m_attempts > 100) {
                dialog->reject();
                return;
            }
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                return;
            }
            if (m_proposedFolder.isEmpty()) {
                m_proposedFolder = dialog->directory().absolutePath();
                if (firstSeen)
                    firstSeen();
            }
            xdotool({"key", "Return"});
        });
        m_timer.start(300);
    }

    void stop() { m_timer.stop(); }
    // The folder the panel proposed, once it was seen.
    const QString& proposedFolder() const { return m_proposedFolder; }

private:
    QTimer m_timer;
    int m_attempts = 0;
    QString m_proposedFolder;
};

} // namespace vistrel::testing
