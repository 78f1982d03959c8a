#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <memory>

#include <signal.h>

class QSocketNotifier;

namespace vistrel {

// Requests to end the process that come from outside the application: SIGTERM, SIGINT and
// SIGHUP, the session manager ending the session, and logind announcing a shutdown. Each one
// reaches `requested` on the main thread, so that the quit sequence runs as for the Quit
// command instead of the process ending mid-write. The first request starts the time limit:
// a quit still running when it passes is reported through `timeLimitPassed`. One per process.
class TerminationRequests final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{10'000};

    explicit TerminationRequests(std::chrono::milliseconds timeLimit = defaultTimeLimit,
                                 QObject* parent = nullptr);
    ~TerminationRequests() override;

    // The session manager ends the session with a spontaneous Quit event: it is taken here.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // `reason` names the source for the log ("SIGTERM", "session end", "shutdown").
    void requested(const QString& reason);
    void timeLimitPassed();

private slots:
    // logind's signal; true when the shutdown begins.
    void prepareForShutdown(bool starting);

private:
    static constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

    void readSignals();
    void takeShutdownDelay();
    void request(const QString& reason);

    const std::chrono::milliseconds m_timeLimit;
    std::array<struct sigaction, handledSignals.size()> m_previousActions{};
    std::unique_ptr<QSocketNotifier> m_signalNotifier;
    // Held while we run: logind waits for it (up to its own bound) before shutting down.
    QDBusUnixFileDescriptor m_shutdownDelay;
    bool m_requested = false;
};

} // namespace vistrel
