// The main road of the running application, driven as a person drives it: the capture chord,
// a dragged region, the shot window over it and the stored shot, then markup, copy and save.

#include "App/Capture/CaptureService.h"
#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Shell/AppDelegate.h"
#include "App/Shell/CaptureServiceBridge.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotEditorBridge.h"
#include "App/Shot/ShotImageView.h"
#include "App/Shot/ShotWorkspace.h"
#include "Desktop/Support/DesktopProcess.h"
#include "Desktop/Support/X11TestDisplay.h"

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace vistrel {
namespace {

using namespace vistrel::testing;

void xdotool(const QStringList& arguments) {
    const auto result = DesktopProcess::run(QStringLiteral("xdotool"), arguments);
    ASSERT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString();
}

bool eventually(const std::function<bool()>& condition, int limitMs = 10'000) {
    const QDeadlineTimer deadline(limitMs);
    runUntil([&] { return condition() || deadline.hasExpired(); });
    return condition();
}

bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < left.height(); ++y)
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y),
                        std::size_t(left.width()) * 4))
            return false;
    return true;
}

QPoint globalCentre(const QWidget& widget) {
    return widget.mapToGlobal(widget.rect().center());
}

void click(QPoint point) {
    xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
    xdotool({"click", "1"});
}

// What a person sees, kept beside the test's output for a look.
void keepScreenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOTS", QDir::tempPath());
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name));
}

// The application as it launches, on the private display, with its library and output folder
// in a folder of the test's own.
class CaptureToShotDesktopTests : public ::testing::Test {
protected:
    CaptureToShotDesktopTests() {
        display.paintRoot(picture);
        auto environment = AppDelegate::Environment::production(defaults);
        environment.instanceSocket = {};
        environment.showsTrayIcon = false;
        environment.runAlert = [this](QMessageBox& alert) {
            alerts.append(alert.text() + QStringLiteral(" | ") + alert.informativeText());
            return 0;
        };
        environment.replyToTermination = [](bool) {};
        const auto makeWorkspace = environment.makeWorkspace;
        environment.makeWorkspace = [makeWorkspace, root = libraryRoot()](std::optional<QString>) {
            return makeWorkspace(root);
        };
        delegate = std::make_unique<AppDelegate>(CommandLine({"vistrel"}), std::move(environment));
        delegate->applicationDidFinishLaunching();
        QDir(folder.path()).mkpath(QStringLiteral("Saved"));
        (void)workspace().outputFolders().select(QUrl::fromLocalFile(savedFolder()));
    }
    ~CaptureToShotDesktopTests() override {
        delegate.reset();
        QTimer wakeUp;
        wakeUp.start(1);
        for (int round = 0; round < 100; ++round)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QString savedFolder() const { return QDir(folder.path()).filePath(QStringLiteral("Saved")); }
    QString libraryRoot() const { return QDir(folder.path()).filePath(QStringLiteral("Library")); }
    CaptureService& capture() const {
        return static_cast<CaptureServiceBridge&>(delegate->capture()).service();
    }
    ShotWorkspace& workspace() const {
        return static_cast<ShotWorkspaceBridge*>(delegate->workspace())->workspace();
    }
    SelectionView* keyOverlay() const {
        for (SelectionPanel* panel : capture().overlays())
            if (panel->isKeyWindow())
                return panel->contentView();
        return nullptr;
    }

    // Ctrl+Shift+4, then a drag from (left, top) to (right, bottom) in X coordinates.
    ShotController* captureRegionByHand(int left, int top, int right, int bottom) {
        xdotool({"mousemove", QString::number(left), QString::number(top)});
        xdotool({"key", "--clearmodifiers", "ctrl+shift+4"});
        if (!eventually([&] { return keyOverlay() && !keyOverlay()->image().isNull(); }))
            return nullptr;
        xdotool({"mousedown", "1"});
        xdotool({"mousemove", QString::number((left + right) / 2),
                 QString::number((top + bottom) / 2)});
        xdotool({"mousemove", QString::number(right), QString::number(bottom)});
        xdotool({"mouseup", "1"});
        if (!eventually([&] {
                return workspace().active() && workspace().active()->panel() &&
                       workspace().active()->panel()->isVisible();
            }))
            return nullptr;
        return workspace().active();
    }

    std::optional<RenderSnapshot> stored(const QUuid& id) {
        const auto store = DocumentStore::make(libraryRoot());
        if (!store)
            return std::nullopt;
        auto snapshot = runUntilComplete((*store)->loadSnapshot(id));
        if (!snapshot)
            return std::nullopt;
        return std::move(snapshot).value();
    }

    QTemporaryDir folder;
    TestDisplay display;
    const QImage picture = knownPicture(1920, 1080, 5);
    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    QStringList alerts;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(CaptureToShotDesktopTests, TheChordAndADragGiveAShotWindowOverTheRegionAndAStoredShot) {
    ShotController* shot = captureRegionByHand(400, 300, 720, 540);
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    const QImage expected = picture.copy(400, 300, 320, 240);

    EXPECT_TRUE(samePixels(*shot->session()->snapshot().asset()->image(), expected));
    const QRect shown(shot->imageView()->mapToGlobal(QPoint(0, 0)), shot->imageView()->size());
    EXPECT_EQ(shown, QRect(400, 300, 320, 240));
    keepScreenshot(QStringLiteral("CaptureToShot-shot.png"));

    const QUuid id = shot->id();
    ASSERT_TRUE(eventually([&] { return stored(id).has_value(); }));
    const auto snapshot = stored(id);
    EXPECT_TRUE(samePixels(*snapshot->asset()->image(), expected));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(CaptureToShotDesktopTests, AMarkedUpShotIsCopiedAndSavedWithItsMarkup) {
    ShotController* shot = captureRegionByHand(200, 200, 520, 440);
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();

    // The pencil of the shot's tool bar opens its editor.
    xdotool({"mousemove", "360", "320"});
    auto* pencil = shot->panel()->findChild<QAbstractButton*>(QStringLiteral("shot.pencil"));
    ASSERT_NE(pencil, nullptr);
    ASSERT_TRUE(eventually([&] { return pencil->isVisible(); }));
    click(globalCentre(*pencil));
    ASSERT_TRUE(eventually([&] { return shot->editor() && shot->editor()->isVisible(); }));
    auto& editor = static_cast<ShotEditorBridge*>(shot->editor())->controller();

    // A red rectangle through the canvas's rectangle tool, drawn by hand.
    editor.canvas().setTool(EditorTool::rectangle);
    QWidget& canvas = editor.canvas();
    const QPoint from = canvas.mapToGlobal(canvas.rect().center() - QPoint(60, 40));
    const QPoint to = canvas.mapToGlobal(canvas.rect().center() + QPoint(60, 40));
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", QString::number(from.x() + 30), QString::number(from.y() + 20)});
    xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(eventually([&] { return !shot->session()->document().edits.annotations.empty(); }));
    keepScreenshot(QStringLiteral("CaptureToShot-editor.png"));

    // Done brings the shot back, showing its markup.
    editor.done();
    ASSERT_TRUE(eventually([&] { return !shot->hasEditor() && shot->panel()->isVisible(); }));

    shot->copyImage(false);
    ASSERT_TRUE(eventually([&] { return workspace().clipboard().pendingCount() == 0; }));
    const QByteArray png =
        DesktopProcess::run("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"})
            .standardOutput;
    const QImage copied = QImage::fromData(png);
    ASSERT_EQ(copied.size(), QSize(320, 240));
    EXPECT_FALSE(samePixels(copied, picture.copy(200, 200, 320, 240))) << "the markup is copied";

    // The first save asks where, proposing the output folder; Return confirms it. On a busy
    // machine the panel can be modal before it has the keyboard, so Return is pressed only once
    // it is the active window, and again while it stays; a panel that never goes is refused so
    // the test fails instead of hanging.
    QString proposedFolder;
    QTimer confirm;
    int attempts = 0;
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (++attempts > 100) {
            dialog->reject();
            return;
        }
        if (!dialog->isActiveWindow()) {
            dialog->activateWindow();
            return;
        }
        if (proposedFolder.isEmpty()) {
            proposedFolder = dialog->directory().absolutePath();
            keepScreenshot(QStringLiteral("CaptureToShot-save.png"));
        }
        xdotool({"key", "Return"});
    });
    confirm.start(300);
    shot->saveImage(false);
    confirm.stop();
    EXPECT_EQ(proposedFolder, savedFolder());
    const QString saved = savedFolder();
    ASSERT_TRUE(eventually([&] { return !QDir(saved).entryList({"*.png"}).isEmpty(); }));
    const QString file = QDir(saved).filePath(QDir(saved).entryList({"*.png"}).first());
    ASSERT_TRUE(eventually([&] { return workspace().fileExports().pendingCount() == 0; }));
    EXPECT_TRUE(samePixels(QImage(file), copied));

    const QUuid id = shot->id();
    const auto edits = shot->session()->document().edits;
    ASSERT_TRUE(eventually([&] {
        const auto snapshot = stored(id);
        return snapshot && snapshot->document().edits == edits;
    }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

} // namespace
} // namespace vistrel
