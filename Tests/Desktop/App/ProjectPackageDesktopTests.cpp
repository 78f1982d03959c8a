// Saving a shot as a project package through its window's save panel, and opening the package
// again from a second copy of the program, on the private display with real key presses.

#include "Desktop/App/SavePanelAnswer.h"
#include "Desktop/Support/WindowManager.h"

#include "App/Projects/ProjectPackagePanel.h"

#include "Support/EventWait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

#include <unistd.h>

namespace vistrel::testing {
namespace {

// The runtime folder that both copies look in for the instance socket.
struct RuntimeFolder {
    RuntimeFolder() {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }
    QString socket() const {
        return QDir(runtime.path()).filePath(QStringLiteral("vistrel-%1.socket").arg(::getuid()));
    }
    QTemporaryDir runtime;
};

class ProjectPackageDesktopTests : public RuntimeFolder, public RunningApplication {
protected:
    ProjectPackageDesktopTests()
        : RunningApplication(socket()) {}

    ShotController* presentShot(const QString& title) {
        const QRect region(400, 200, 360, 240);
        ShellShotWorkspace::Presentation presentation;
        presentation.captureFrame = QRectF(region);
        const auto asset = ImageAsset::prepareCapture(picture.copy(region)).value();
        auto session = std::make_unique<DocumentSession>(asset, title);
        const QUuid id = session->document().id;
        (void)delegate->workspace()->present(std::move(session), presentation);
        ShotController* shot = workspace().shot(id);
        if (!shot || !eventually([&] { return shot->panel()->isVisible(); }))
            return nullptr;
        return shot;
    }

    QImage rendered(ShotController& shot) const {
        return workspace()
            .rendering()
            .render(shot.session()->snapshot())
            .convertToFormat(QImage::Format_ARGB32);
    }

    WindowManager windowManager;
};

TEST_F(ProjectPackageDesktopTests, SavedPackageOpensFromASecondLaunchAsTheSameImage) {
    ASSERT_TRUE(windowManager.isRunning());
    ShotController* shot = presentShot(QStringLiteral("Desk shot"));
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    const QString saved = savedFolder();

    // Return takes the proposed name, in the folder the panel is pointed at.
    QString proposedName;
    SavePanelAnswer answer([&] {
        auto* panel = qobject_cast<ProjectPackagePanel*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr);
        proposedName = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        panel->setDirectory(saved);
        // Straight away: waiting here would let the answer's timer press Return meanwhile.
        QGuiApplication::sync();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(qEnvironmentVariable("VISTREL_SCREENSHOTS", QDir::tempPath()))
                .filePath(QStringLiteral("ProjectPackage-save-panel.png")));
    });
    shot->saveProject();
    const QString package = QDir(saved).filePath(QStringLiteral("Desk shot.vistrel"));
    ASSERT_TRUE(eventually([&] {
        return QFileInfo::exists(package + QStringLiteral("/manifest.json")) &&
               workspace().projectFiles().requestsInFlight() == 0;
    })) << alerts.join('\n').toStdString();
    answer.stop();
    EXPECT_EQ(proposedName, QStringLiteral("Desk shot.vistrel"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    const QImage original = rendered(*shot);

    // The second copy hands the package to this one and ends.
    QTemporaryDir home;
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    second.setProcessEnvironment(environment);
    second.start(QDir(QCoreApplication::applicationDirPath()).filePath("vistrel"), {package});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }, 30'000))
        << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0);

    ShotController* opened = nullptr;
    ASSERT_TRUE(eventually([&] {
        ShotController* active = workspace().active();
        if (active && active->id() != shot->id() && active->panel()->isVisible())
            opened = active;
        return opened != nullptr;
    })) << alerts.join('\n').toStdString();
    EXPECT_EQ(opened->session()->document().title, QStringLiteral("Desk shot"));
    EXPECT_EQ(rendered(*opened), original);
    EXPECT_TRUE(stored(opened->id()).has_value());
    keepScreenshot(QStringLiteral("ProjectPackage-opened.png"), 500);
}

} // namespace
} // namespace vistrel::testing
