#include "App/Shell/SingleInstance.h"

#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

struct SingleInstanceTest : ::testing::Test {
    QTemporaryDir runtime;
    QString socket = runtime.filePath("vistrel.socket");
    SingleInstance first{socket};
    QSignalSpy received{&first, &SingleInstance::itemsReceived};

    void SetUp() override { ASSERT_FALSE(first.claim({})); }

    // Runs events until the condition holds or two seconds pass.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        runUntil([&] { return done() || timer.elapsed() > 2'000; });
        return done();
    }

    // Sends raw bytes as a later copy would and waits for the running copy's answer line.
    QByteArray exchange(UnixSocket& client, QByteArrayView request) {
        EXPECT_TRUE(client.send(request, 1'000));
        QByteArray answer;
        waitFor([&] {
            client.receiveAvailable(answer, 1 << 16);
            return answer.contains('\n');
        });
        return answer;
    }
};

} // namespace

TEST_F(SingleInstanceTest, ALaterCopyHandsOverItsItemsAndLearnsWhereTheFirstRuns) {
    ASSERT_TRUE(first.isListening());
    // The later copy waits for its answer, so it runs beside this thread's event loop.
    auto later = std::async(std::launch::async, [this] {
        return SingleInstance(socket).claim({"/tmp/Shot.png", "vistrel://capture/area"});
    });
    ASSERT_TRUE(waitFor([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              QStringList({"/tmp/Shot.png", "vistrel://capture/area"}));
    const auto running = later.get();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->location, QCoreApplication::applicationFilePath());
}

// Where the desktop shows no tray, a plain launch is the way to the menu: the running copy opens
// it and tells the later copy, which then stays silent. A launch with items still opens them.
TEST_F(SingleInstanceTest, APlainLaunchOpensTheMenuOnlyWhenTheRunningCopySaysSo) {
    QSignalSpy menus(&first, &SingleInstance::menuRequested);
    const struct {
        bool opensMenu;
        QStringList items;
        bool menu;
    } cases[] = {
        {false, {}, false},
        {true, {}, true},
        {true, {"/tmp/Shot.png"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items.join(' ').toStdString() + (c.opensMenu ? " menu" : ""));
        menus.clear();
        received.clear();
        first.plainLaunchOpensMenu = [&] { return c.opensMenu; };
        auto later = std::async(std::launch::async,
                                [this, &c] { return SingleInstance(socket).claim(c.items); });
        ASSERT_TRUE(waitFor(
            [&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        const auto running = later.get();
        ASSERT_TRUE(running);
        EXPECT_EQ(running->openedMenu, c.menu);
        EXPECT_EQ(menus.count(), c.menu ? 1 : 0);
        EXPECT_EQ(received.count(), c.items.isEmpty() ? 0 : 1);
    }
}

TEST_F(SingleInstanceTest, RequestsAreReadAsTheyArriveAndOnlyNamedItemsAreOpened) {
    const struct {
        QByteArray request;
        QStringList opened; // empty: nothing is opened
    } cases[] = {
        {R"({"open":["a.png","",3,null,"b.png"]})"
         "\n",
         {"a.png", "b.png"}},
        {R"({"open":[]})"
         "\n",
         {}},
        {R"({"open":"a.png"})"
         "\n",
         {}},
        {"not json\n", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.request.toStdString());
        received.clear();
        auto client = UnixSocket::connect(socket, 1'000);
        ASSERT_TRUE(client);
        // A copy that connected and said nothing yet holds no one else up.
        auto silent = UnixSocket::connect(socket, 1'000);
        const qsizetype half = testCase.request.size() / 2;
        ASSERT_TRUE(client->send(testCase.request.first(half), 1'000));
        QCoreApplication::processEvents();
        const QByteArray answer = exchange(*client, testCase.request.sliced(half));
        EXPECT_TRUE(answer.startsWith(R"({"location":")")) << answer.toStdString();
        if (testCase.opened.isEmpty()) {
            EXPECT_EQ(received.count(), 0);
        } else {
            ASSERT_EQ(received.count(), 1);
            EXPECT_EQ(received.at(0).at(0).toStringList(), testCase.opened);
        }
    }
}

TEST_F(SingleInstanceTest, AnEndlessRequestIsDroppedUnanswered) {
    auto client = UnixSocket::connect(socket, 1'000);
    ASSERT_TRUE(client);
    const QByteArray flood(64 * 1024, 'x');
    QByteArray answer;
    bool open = true;
    // The running copy stops reading past a megabyte and closes the connection.
    waitFor([&] {
        client->send(flood, 10);
        open = client->receiveAvailable(answer, 1 << 16);
        return !open;
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(received.count(), 0);
}

TEST(SingleInstance, ASocketLeftByACopyThatDiedIsReplaced) {
    QTemporaryDir runtime;
    const QString socket = runtime.filePath("vistrel.socket");
    std::optional<UnixSocket> gone = UnixSocket::listen(socket);
    ASSERT_TRUE(gone);
    gone.reset(); // closed without removing its file, as after a crash
    ASSERT_TRUE(QFile::exists(socket));

    SingleInstance instance(socket);
    EXPECT_FALSE(instance.claim({"/tmp/Shot.png"}));
    EXPECT_TRUE(instance.isListening());
}

TEST(SingleInstance, APathTooLongForASocketRunsAlone) {
    SingleInstance instance(QTemporaryDir().filePath(QString(120, 'x')));
    EXPECT_FALSE(instance.claim({}));
    EXPECT_FALSE(instance.isListening());
}
