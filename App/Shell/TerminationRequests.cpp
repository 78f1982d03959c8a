#include "App/Shell/TerminationRequests.h"

#include "App/Shell/ProcessLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vistrel {

namespace {

const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");

// A signal handler may only write: the signal's number goes down this pipe to the event loop.
int signalPipe[2] = {-1, -1};

void forwardSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

QString signalName(int number) {
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(number);
    }
}

} // namespace

TerminationRequests::TerminationRequests(std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent)
    , m_timeLimit(timeLimit) {
    Q_ASSERT(signalPipe[0] < 0);
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        connect(m_signalNotifier.get(), &QSocketNotifier::activated, this,
                &TerminationRequests::readSignals);
        struct sigaction action {};
        action.sa_handler = &forwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t index = 0; index < handledSignals.size(); ++index)
            ::sigaction(handledSignals[index], &action, &m_previousActions[index]);
    } else {
        processLog(
            QStringLiteral("Vistrel: termination signals end the process at once (no pipe)"));
    }
    QCoreApplication::instance()->installEventFilter(this);

    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return;
    // QtDBus connects bus signals to slots by name only.
    system.connect(login1Service, login1Path, login1Manager, QStringLiteral("PrepareForShutdown"),
                   this, SLOT(prepareForShutdown(bool)));
    takeShutdownDelay();
}

TerminationRequests::~TerminationRequests() {
    if (signalPipe[0] < 0)
        return;
    for (std::size_t index = 0; index < handledSignals.size(); ++index)
        ::sigaction(handledSignals[index], &m_previousActions[index], nullptr);
    m_signalNotifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

bool TerminationRequests::eventFilter(QObject* watched, QEvent* event) {
    // The session manager ends the session with a spontaneous Quit event, which would close
    // every window and leave without writing them. (Our own quit exits the event loop without
    // one.)
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit &&
        event->spontaneous()) {
        request(QStringLiteral("session end"));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TerminationRequests::readSignals() {
    unsigned char number = 0;
    while (::read(signalPipe[0], &number, 1) == 1)
        request(signalName(number));
}

void TerminationRequests::prepareForShutdown(bool starting) {
    if (starting)
        request(QStringLiteral("shutdown"));
}

void TerminationRequests::takeShutdownDelay() {
    const QDBusMessage inhibit =
        QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager,
                                       QStringLiteral("Inhibit"))
        << QStringLiteral("shutdown") << QStringLiteral("Vistrel")
        << QStringLiteral("Writing the open shots") << QStringLiteral("delay");
    // Asked without waiting: the system bus must not hold up the launch.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
                if (reply.isValid())
                    m_shutdownDelay = reply.value();
                call->deleteLater();
            });
}

void TerminationRequests::request(const QString& reason) {
    processLog(QStringLiteral("Vistrel: quitting on %1").arg(reason));
    if (!m_requested) {
        m_requested = true;
        QTimer::singleShot(m_timeLimit, this, [this] {
            processLog(QStringLiteral("Vistrel: the quit did not finish within %1 ms")
                           .arg(m_timeLimit.count()));
            emit timeLimitPassed();
        });
    }
    emit requested(reason);
}

} // namespace vistrel
