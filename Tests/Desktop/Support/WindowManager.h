#pragma once

#include "Desktop/Support/DesktopProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

namespace vistrel::testing {

// Openbox on the test's display while the object lives, as a person's session has one: windows
// are placed, framed and focused by it, not by the bare server.
class WindowManager {
public:
    WindowManager() {
        m_process.setProgram(QStringLiteral("openbox"));
        m_process.setArguments({QStringLiteral("--sm-disable")});
        m_process.start();
        if (!m_process.waitForStarted())
            return;
        // A bound for a loaded machine, not a timing assumption.
        const QDeadlineTimer deadline(20'000);
        while (!isManaging() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_started = isManaging();
    }
    ~WindowManager() {
        m_process.terminate();
        if (!m_process.waitForFinished(5'000))
            m_process.kill();
        m_process.waitForFinished(5'000);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool isRunning() const { return m_started && m_process.state() == QProcess::Running; }

private:
    // An EWMH window manager names its check window on the root once it manages the screen.
    static bool isManaging() {
        const auto reading =
            DesktopProcess::run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
        return reading.exitCode == 0 && reading.standardOutput.contains("window id");
    }

    QProcess m_process;
    bool m_started = false;
};

} // namespace vistrel::testing
