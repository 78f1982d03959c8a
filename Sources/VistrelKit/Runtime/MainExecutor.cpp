#include "VistrelKit/Runtime/MainExecutor.h"

#include <QCoreApplication>
#include <QThread>

namespace vistrel {

MainExecutor& MainExecutor::shared() {
    static MainExecutor executor;
    return executor;
}

void MainExecutor::post(std::function<void()> job) {
    QCoreApplication* application = QCoreApplication::instance();
    Q_ASSERT_X(application, "MainExecutor::post", "no QCoreApplication");
    QMetaObject::invokeMethod(
        application, [this, job = std::move(job)] { run(this, job); }, Qt::QueuedConnection);
}

bool isOnMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void assertOnMainThread() {
    Q_ASSERT_X(isOnMainThread(), "assertOnMainThread", "called off the main thread");
}

} // namespace vistrel
