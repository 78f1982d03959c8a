#include "App/Shell/TerminationRequests.h"

#include "Support/EventWait.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <signal.h>

using namespace vistrel;
using vistrel::testing::waitFor;
using namespace std::chrono_literals;

namespace {} // namespace

TEST(TerminationRequests, SignalsReachTheEventLoopAsRequests) {
    TerminationRequests requests(1h);
    QSignalSpy requested(&requests, &TerminationRequests::requested);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ASSERT_EQ(::raise(number), 0);
    ASSERT_TRUE(waitFor([&] { return requested.count() == 3; }));
    EXPECT_EQ(requested.at(0).at(0).toString(), QString("SIGTERM"));
    EXPECT_EQ(requested.at(1).at(0).toString(), QString("SIGINT"));
    EXPECT_EQ(requested.at(2).at(0).toString(), QString("SIGHUP"));
}

TEST(TerminationRequests, TheHandlersGoWithTheObject) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        TerminationRequests requests(1h);
        struct sigaction during {};
        ::sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // A second one may be made once the first is gone.
    TerminationRequests again(1h);
}

// The session manager ends the session with a spontaneous Quit event, which would otherwise
// close every window and leave without writing them; the application's own quit passes.
TEST(TerminationRequests, TheSessionsEndIsTakenAndOurOwnQuitPasses) {
    TerminationRequests requests(1h);
    QSignalSpy requested(&requests, &TerminationRequests::requested);
    QEvent ours(QEvent::Quit);
    EXPECT_FALSE(requests.eventFilter(QCoreApplication::instance(), &ours));
    EXPECT_EQ(requested.count(), 0);

    QEvent sessionEnd(QEvent::Quit);
    QSpontaneKeyEvent::setSpontaneous(&sessionEnd);
    EXPECT_TRUE(requests.eventFilter(QCoreApplication::instance(), &sessionEnd));
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), QString("session end"));
}

TEST(TerminationRequests, AQuitStillRunningAtTheTimeLimitIsReported) {
    TerminationRequests requests(50ms);
    QSignalSpy passed(&requests, &TerminationRequests::timeLimitPassed);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return passed.count() == 1; }));
}
