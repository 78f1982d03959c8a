#include "App/Shell/SingleInstance.h"

#include "Desktop/Support/WindowManager.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "../../App/Shell/ShellFakes.h"
#include "Support/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// A second copy of the real program, sharing the first one's runtime folder.
struct SecondCopy {
    QTemporaryDir home;
    QProcess process;

    void start(const QString& runtime, const QStringList& arguments,
               const QString& folder = QString()) {
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath("vistrel"), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
    // What it wrote, for the failure message.
    QString output() { return QString::fromUtf8(process.readAllStandardError()); }
    bool finished(int limitMs) {
        return waitFor([&] { return process.state() == QProcess::NotRunning; }, limitMs);
    }
};

// The first copy: a delegate over fakes that owns the instance socket in a private folder.
struct FirstCopy {
    QTemporaryDir runtime;
    std::unique_ptr<ShellFixture> shell;

    // `trayAvailable`: whether the desktop shows tray icons.
    explicit FirstCopy(bool trayAvailable = true) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        // The name the real program looks for in the runtime folder.
        const QString socket =
            QDir(runtime.path()).filePath(QStringLiteral("vistrel-%1.socket").arg(::getuid()));
        shell = std::make_unique<ShellFixture>(
            QStringList{"vistrel"}, [socket, trayAvailable](AppDelegate::Environment& environment) {
                environment.instanceSocket = socket;
                environment.trayAvailable = [trayAvailable] { return trayAvailable; };
                environment.notify = [](const QString&, const QString&) {};
            });
        shell->delegate->applicationDidFinishLaunching();
    }
};

} // namespace

TEST(SecondLaunchDesktop, APlainSecondLaunchShowsTheAlertAndQuits) {
    FirstCopy first;
    ASSERT_TRUE(first.shell->delegate->singleInstance()->isListening());

    SecondCopy second;
    second.start(first.runtime.path(), {});
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--pid",
                             QString::number(second.process.processId())});
    ASSERT_TRUE(waitFor([&] { return search.state() == QProcess::NotRunning; }))
        << second.output().toStdString();
    const QString window =
        QString::fromUtf8(search.readAllStandardOutput()).trimmed().section('\n', 0, 0);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_FALSE(second.finished(200)); // the alert holds it
    QProcess::execute("xdotool", {"windowactivate", "--sync", window});
    QProcess::execute("xdotool", {"key", "--window", window, "Return"});
    ASSERT_TRUE(second.finished(10'000));
    EXPECT_EQ(second.process.exitCode(), 0);
}

TEST(SecondLaunchDesktop, ASecondLaunchWithAnImageOpensItInTheFirst) {
    FirstCopy first;

    QTemporaryDir images;
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = images.filePath("Forwarded.png");
    ASSERT_TRUE(image.save(path));

    SecondCopy second;
    second.start(first.runtime.path(), {path});
    ASSERT_TRUE(second.finished(20'000));
    EXPECT_EQ(second.process.exitCode(), 0) << second.output().toStdString();
    auto& presented = first.shell->workspace->presented;
    ASSERT_TRUE(waitFor([&] { return !presented.empty(); }));
    EXPECT_EQ(presented[0].title, QString("Forwarded"));
    EXPECT_EQ(presented[0].presentation.origin, ShellShotWorkspace::Origin::openedImage);
}

// A relative path names a file in the folder the second copy was started in, not the first's.
TEST(SecondLaunchDesktop, ARelativePathIsTheSecondCopysFile) {
    FirstCopy first;
    QTemporaryDir images;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(images.filePath("Relative.png")));
    ASSERT_NE(QDir::currentPath(), images.path());

    SecondCopy second;
    second.start(first.runtime.path(), {"Relative.png"}, images.path());
    ASSERT_TRUE(second.finished(20'000));
    EXPECT_EQ(second.process.exitCode(), 0) << second.output().toStdString();
    auto& presented = first.shell->workspace->presented;
    ASSERT_TRUE(waitFor([&] { return !presented.empty(); }));
    EXPECT_EQ(presented[0].title, QString("Relative"));
    EXPECT_TRUE(first.shell->alerts.isEmpty()) << first.shell->alerts.join('\n').toStdString();
}

// Stock GNOME or a bare window manager shows no tray icons: launching the program again (the
// desktop entry, the command line) is how the menu is reached. It opens at the pointer, and what
// is chosen in it runs.
TEST(SecondLaunchDesktop, WithoutATrayASecondLaunchOpensTheMenuAtThePointer) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    FirstCopy first(false);
    QMenu& menu = *first.shell->delegate->statusMenu();
    const QPoint pointer(700, 400);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(pointer.x()),
                                            QString::number(pointer.y())}),
              0);

    SecondCopy second;
    second.start(first.runtime.path(), {});
    // No alert holds it: the running copy answered with its menu.
    ASSERT_TRUE(second.finished(20'000));
    EXPECT_EQ(second.process.exitCode(), 0) << second.output().toStdString();
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }));
    EXPECT_TRUE(first.shell->alerts.isEmpty());
    EXPECT_LE((menu.geometry().topLeft() - pointer).manhattanLength(), 4);
    menu.grab().save(QDir(qEnvironmentVariable("VISTREL_TEST_PICTURES", QDir::tempPath()))
                         .filePath("vistrel-menu-at-pointer.png"));

    QAction* captureArea = nullptr;
    for (QAction* action : menu.actions())
        if (action->objectName() == u"captureRegion")
            captureArea = action;
    ASSERT_NE(captureArea, nullptr);
    const QPoint item = menu.mapToGlobal(menu.actionGeometry(captureArea).center());
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(item.x()),
                                            QString::number(item.y())}),
              0);
    ASSERT_EQ(QProcess::execute("xdotool", {"click", "1"}), 0);
    ASSERT_TRUE(waitFor([&] { return first.shell->capture->starts.size() == 1; }));
    EXPECT_EQ(first.shell->capture->starts[0].mode, ShellCaptureService::Mode::region);
    EXPECT_FALSE(menu.isVisible());
}
