#include "VistrelKit/Runtime/MainExecutor.h"

#include <QCoreApplication>
#include <QThread>

namespace vistrel {

namespace {

class MainCore final : public detail::ExecutorCore {
public:
    void close() { m_isClosed.store(true); }

protected:
    bool accept(std::function<void()> job) override {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || m_isClosed.load())
            return false;
        QMetaObject::invokeMethod(
            application, [this, job = std::move(job)] { run(job); }, Qt::QueuedConnection);
        return true;
    }

private:
    std::atomic<bool> m_isClosed = false;
};

} // namespace

MainExecutor::MainExecutor()
    : Executor(std::make_shared<MainCore>()) {
}

MainExecutor& MainExecutor::shared() {
    static MainExecutor executor;
    return executor;
}

void MainExecutor::close() {
    static_cast<MainCore&>(*core()).close();
}

bool isOnMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void assertOnMainThread() {
    Q_ASSERT_X(isOnMainThread(), "assertOnMainThread", "called off the main thread");
}

} // namespace vistrel
