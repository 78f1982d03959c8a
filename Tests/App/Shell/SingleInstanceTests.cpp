#include "App/Shell/SingleInstance.h"

#include "Support/EventWait.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>
#include <utility>

#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::waitFor;

namespace {

struct SingleInstanceTest : ::testing::Test {
    QTemporaryDir runtime;
    QString socket = runtime.filePath("vistrel.socket");
    SingleInstance first{socket};
    QSignalSpy received{&first, &SingleInstance::itemsReceived};

    void SetUp() override { ASSERT_EQ(first.claim({}).value(), std::nullopt); }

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
        return SingleInstance(socket).claim({"/tmp/Shot.png", "vistrel://capture/area"}).value();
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
        const auto claimed = later.get();
        ASSERT_TRUE(claimed && claimed->has_value());
        EXPECT_EQ((*claimed)->openedMenu, c.menu);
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

TEST_F(SingleInstanceTest, AConnectionThatSaysNothingIsDroppedAfterItsTime) {
    auto client = UnixSocket::connect(socket, 1'000);
    ASSERT_TRUE(client);
    QByteArray answer;
    EXPECT_TRUE(waitFor([&] { return !client->receiveAvailable(answer, 1 << 16); },
                        SingleInstance::requestTimeoutMs + 2'000));
    EXPECT_TRUE(answer.isEmpty());
}

TEST_F(SingleInstanceTest, TheSocketGoesWithTheRunningCopy) {
    {
        SingleInstance second(runtime.filePath("second.socket"));
        ASSERT_EQ(second.claim({}).value(), std::nullopt);
        EXPECT_TRUE(QFile::exists(second.socketPath()));
    }
    EXPECT_FALSE(QFile::exists(runtime.filePath("second.socket")));
    EXPECT_TRUE(QFile::exists(socket));
}

// Runs in a child process as the user "nobody" and reports whether the running copy answered.
TEST_F(SingleInstanceTest, ARequestFromAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching to another user needs root";
    // Opened as a faulty guard would leave them, so that only the peer check stands.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0777), 0);
    // The child only makes system calls: after a fork of a threaded process nothing else is
    // safe.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socket);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    static constexpr char request[] = "{\"open\":[\"/tmp/Shot.png\"]}\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address))
            ::_exit(3);
        // A peer refused at once may close before the request is written: that is a refusal too.
        const ssize_t sent = ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EPIPE || errno == ECONNRESET))
            ::_exit(0);
        if (sent != ssize_t(sizeof request - 1))
            ::_exit(4);
        // Refused: the connection is closed without an answer.
        char answer;
        pollfd entry{fd, POLLIN, 0};
        const bool answered = ::poll(&entry, 1, 5'000) == 1 && ::read(fd, &answer, 1) == 1;
        ::_exit(answered ? 1 : 0);
    }
    int status = -1;
    bool ended = false;
    ASSERT_TRUE(waitFor(
        [&] { return ended = ended || ::waitpid(child, &status, WNOHANG) == child; }, 10'000));
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QCoreApplication::processEvents();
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
    EXPECT_EQ(instance.claim({"/tmp/Shot.png"}).value(), std::nullopt);
    EXPECT_TRUE(instance.isListening());
}

// Two copies started together: the one that finds the lock taken waits for the holder to
// listen and forwards to it, rather than taking over the socket.
TEST(SingleInstance, ACopyThatFindsTheLockTakenForwardsToItsHolder) {
    QTemporaryDir runtime;
    const QString socket = runtime.filePath("vistrel.socket");
    // This test is the holder: it has the lock and does not listen yet.
    const int lock =
        ::open(QFile::encodeName(socket + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    auto later = std::async(std::launch::async, [&] {
        SingleInstance copy(socket);
        auto claimed = copy.claim({"/tmp/Shot.png"});
        return std::pair(std::move(claimed), copy.isListening());
    });
    std::optional<UnixSocket> listener = UnixSocket::listen(socket);
    ASSERT_TRUE(listener);
    std::optional<UnixSocket> connection;
    ASSERT_TRUE(waitFor(
        [&] {
            auto accepted = listener->accept();
            if (accepted)
                connection = *std::move(accepted);
            return connection.has_value();
        },
        10'000));
    const auto request = connection->receiveLine(1 << 16, 5'000);
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, QByteArray(R"({"open":["/tmp/Shot.png"]})"
                                   "\n"));
    ASSERT_TRUE(connection->send(R"({"location":"/opt/vistrel"})"
                                 "\n",
                                 1'000));
    const auto [claimed, listening] = later.get();
    ::close(lock);
    ASSERT_TRUE(claimed);
    ASSERT_TRUE(claimed->has_value());
    EXPECT_EQ((*claimed)->location, "/opt/vistrel");
    EXPECT_FALSE(listening);
}

TEST(SingleInstance, AStartWithoutAPrivateFolderOrAUsableSocketFails) {
    QTemporaryDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0755), 0);
    QTemporaryDir linked;
    const QString link = linked.filePath("runtime");
    ASSERT_TRUE(QFile::link(QTemporaryDir().path(), link));
    const QTemporaryDir privateFolder;
    for (const QString& path : {open.filePath("vistrel.socket"), link + "/vistrel.socket",
                                privateFolder.filePath(QString(120, 'x'))}) {
        SCOPED_TRACE(path.toStdString());
        SingleInstance instance(path);
        EXPECT_FALSE(instance.claim({}));
        EXPECT_FALSE(instance.isListening());
    }
}
