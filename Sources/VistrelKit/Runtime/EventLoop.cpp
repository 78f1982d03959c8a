#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace vistrel {

void runUntil(const std::function<bool()>& isDone) {
    assertOnMainThread();
    QTimer wakeUp;
    wakeUp.start(1);
    while (!isDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace vistrel
