#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Setup/OnboardingController.h"
#include "App/Setup/SetupCaptureIllustration.h"
#include "App/Shell/AppDelegate.h"
#include "App/Shortcuts/HotKeys.h"
#include "Platform/Login/AutostartEntry.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "../../App/Shell/ShellFakes.h"
#include "Desktop/Support/ForeignWindow.h"
#include "Desktop/Support/WindowManager.h"
#include "Support/EventWait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

QString picturePath(const QString& name) {
    return QDir(qEnvironmentVariable("VISTREL_TEST_PICTURES", QDir::tempPath())).filePath(name);
}

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

// Scrolled into view first, as a person would.
void clickAt(QWidget& control) {
    if (auto* scroll = control.window()->findChild<QScrollArea*>()) {
        scroll->ensureWidgetVisible(&control);
        QCoreApplication::processEvents();
    }
    const QPoint centre = control.mapToGlobal(control.rect().center());
    xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
    xdotool({"click", "1"});
}

// A fresh home for one test: the settings start empty and the autostart folder is private.
struct FreshHome {
    QTemporaryDir home;
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    QByteArray previousHome = qgetenv("HOME");

    FreshHome() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    }
    ~FreshHome() {
        qputenv("XDG_CONFIG_HOME", previousConfig);
        qputenv("HOME", previousHome);
    }
    QString autostart() const { return home.filePath("config/autostart/vistrel.desktop"); }
};

// The application with real hot keys, the production setup window over the fresh home, and a
// count of what setup told the application.
struct SetupShell {
    std::unique_ptr<ShellFixture> shell;
    int finished = 0;
    int deferred = 0;

    explicit SetupShell(const UserDefaultsObject& stored = {}) {
        shell = std::make_unique<ShellFixture>(
            QStringList{"vistrel"}, [](AppDelegate::Environment& environment) {
                environment.makeHotKeys = [](const ShortcutProfile& profile,
                                             ShortcutRecovery& recovery,
                                             std::function<void(CaptureShortcutCommand)> action) {
                    return HotKeys::make(profile, recovery, std::move(action));
                };
                // The production window: its login item is the fresh home's autostart entry.
                environment.makeSetup = [](UserDefaults& settings, ShortcutRecovery& recovery,
                                           OnboardingController::Operations operations) {
                    return std::make_unique<OnboardingController>(settings, recovery,
                                                                  std::move(operations));
                };
            });
        // The alternative chord: ours to grab on this display.
        (void)shell->defaults->set("captureReplacementMode", false);
        for (const auto& [key, value] : stored)
            (void)shell->defaults->set(key, value);
        shell->delegate->applicationDidFinishLaunching();
        if (OnboardingController* setup = controller()) {
            const auto finish = setup->finished;
            setup->finished = [this, finish] {
                ++finished;
                finish();
            };
            const auto putOff = setup->deferred;
            setup->deferred = [this, putOff] {
                ++deferred;
                putOff();
            };
        }
    }
    OnboardingController* controller() const { return shell->delegate->setupController(); }
    QWidget* window() const { return controller() ? controller()->window() : nullptr; }
    template <class T = QWidget>
    T* control(const QString& name) const {
        return window()->findChild<T*>(name);
    }
    bool shown() const {
        return waitFor([&] {
            return window() && window()->isVisible() && window()->windowHandle()->isExposed();
        });
    }
    UserDefaultsObject setupKeys() const {
        UserDefaultsObject keys;
        for (const QString key : {"captureSetupSchema", "captureSetupCompleted"})
            if (const auto value = shell->defaults->value(key))
                keys.emplace(key, *value);
        return keys;
    }
};

} // namespace

TEST(SetupWindowDesktop, LaterPutsSetupOffAndTheNextLaunchShowsNone) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    FreshHome home;
    UserDefaultsObject stored;
    {
        SetupShell app;
        ASSERT_TRUE(app.shown());
        EXPECT_EQ(app.window()->size(), QSize(520, 850));
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            ChromeEnvironment::shared().setAppearance(appearance);
            QCoreApplication::processEvents();
            app.window()->grab().save(
                picturePath(QStringLiteral("vistrel-setup-window-%1.png")
                                .arg(appearance == Appearance::dark ? "dark" : "light")));
        }
        ChromeEnvironment::shared().setAppearance(Appearance::light);

        clickAt(*app.control("setup.later"));
        ASSERT_TRUE(waitFor([&] { return !app.window()->isVisible(); }));
        EXPECT_EQ(app.deferred, 1);
        EXPECT_EQ(app.finished, 0);
        EXPECT_EQ(app.shell->defaults->integer("captureSetupSchema"), 2);
        EXPECT_EQ(app.shell->defaults->boolValue("captureSetupCompleted"), true);
        EXPECT_FALSE(QFile::exists(home.autostart()));
        stored = app.setupKeys();
    }
    SetupShell relaunched(stored);
    EXPECT_EQ(relaunched.controller(), nullptr);
}

TEST(SetupWindowDesktop, ContinuingWithLaunchAtLoginWritesTheAutostartEntryOnce) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    FreshHome home;
    SetupShell app;
    ASSERT_TRUE(app.shown());
    auto* login = app.control<QCheckBox>("setup.login");
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isChecked());
    auto* done = app.control<ChromeTextButton>("setup.continue");
    ASSERT_TRUE(waitFor([&] { return done->isEnabled(); }));

    clickAt(*done);
    ASSERT_TRUE(waitFor([&] { return !app.window()->isVisible(); }));
    EXPECT_EQ(app.finished, 1);
    EXPECT_EQ(app.deferred, 0);
    EXPECT_EQ(AutostartEntry(home.autostart()).state(), AutostartEntry::State::enabled);
    QFile entry(home.autostart());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    EXPECT_TRUE(text.contains(
        "\nExec=" + AutostartEntry::execValue({QCoreApplication::applicationFilePath()}).toUtf8() +
        "\n"));
    EXPECT_EQ(app.shell->defaults->boolValue("captureLoginEnabled"), true);

    // Asked again, the finished flow does nothing more.
    const QDateTime written = QFileInfo(home.autostart()).lastModified();
    app.controller()->continueSetup();
    EXPECT_EQ(app.finished, 1);
    EXPECT_EQ(QFileInfo(home.autostart()).lastModified(), written);
}

// Only while somebody can see it does the picture move.
TEST(SetupWindowDesktop, TheIllustrationPlaysOnlyWhileTheWindowCanBeSeen) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    FreshHome home;
    SetupShell app;
    ASSERT_TRUE(app.shown());
    SetupCaptureIllustration& picture = app.controller()->illustration();
    ASSERT_TRUE(waitFor([&] { return picture.isRunning(); }));
    EXPECT_TRUE(picture.root().isAnimating());

    const QString id = QString::number(app.window()->windowHandle()->winId());
    xdotool({"windowminimize", "--sync", id});
    ASSERT_TRUE(waitFor([&] { return !picture.isRunning(); }));
    EXPECT_FALSE(picture.root().isAnimating());
    EXPECT_EQ(picture.layer("shot")->value(LayerKey::opacity), 1);

    xdotool({"windowactivate", "--sync", id});
    ASSERT_TRUE(waitFor([&] { return picture.isRunning(); }));

    {
        // Another client's window over the whole of ours.
        const QRect covered = app.window()->frameGeometry().adjusted(-40, -40, 40, 40);
        ForeignWindow cover(covered);
        const QString coverID = QString::number(cover.id());
        xdotool({"windowsize", coverID, QString::number(covered.width()),
                 QString::number(covered.height())});
        xdotool(
            {"windowmove", coverID, QString::number(covered.x()), QString::number(covered.y())});
        xdotool({"windowraise", coverID});
        ASSERT_TRUE(waitFor([&] { return !picture.isRunning(); }));
    }
    // Its client gone, the window shows again and the loop starts over.
    ASSERT_TRUE(waitFor([&] { return picture.isRunning(); }));
}
