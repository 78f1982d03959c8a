#include "Desktop/Support/DesktopProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace vistrel {

DesktopProcess::Output DesktopProcess::run(const QString& program, const QStringList& arguments,
                                           const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        return {};
    }
    if (!input.isNull()) {
        process.write(input);
    }
    process.closeWriteChannel();
    runEventsUntil([&] { return process.state() == QProcess::NotRunning; });
    process.waitForFinished(100);
    return {process.exitCode(), process.readAllStandardOutput()};
}

bool DesktopProcess::runEventsUntil(const std::function<bool()>& isDone) {
    // A bound on a wait for another process, not a timing assumption: the tool answers at once.
    const QDeadlineTimer deadline(5000);
    while (!isDone()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace vistrel
