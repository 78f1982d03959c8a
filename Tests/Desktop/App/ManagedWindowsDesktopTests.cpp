// The running application under a real window manager (openbox), driven with real input: shot
// windows keep still while an editor opens and closes over them, and the window commands (Save,
// Save As, Close) reach the editor, export and composition windows they are typed in.

#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Output/Composition/CompositionWindow.h"
#include "App/Output/Composition/ImageCompositionController.h"
#include "App/Output/Export/ExportWindow.h"
#include "App/Shell/CompositionBridge.h"
#include "App/Shot/ShotEditorBridge.h"
#include "App/Shot/ShotImageView.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/App/SavePanelAnswer.h"
#include "Desktop/Support/WindowManager.h"

#include "VistrelKit/Document/Annotation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace vistrel {
namespace {

using namespace vistrel::testing;

// What the application and the window manager did over a quiet stretch.
struct Activity {
    double processorShare = 0;
    double windowManagerShare = 0;
    int focusChanges = 0;
};

class ManagedWindowsDesktopTests : public RunningApplication {
protected:
    ManagedWindowsDesktopTests() { EXPECT_TRUE(windowManager.isRunning()); }

    ShotController* presentShot(const QRect& region) {
        ShellShotWorkspace::Presentation presentation;
        presentation.captureFrame = QRectF(region);
        // Shown without asking for the focus: shots opened in a burst would leave the window
        // manager a queue of activations to work through, which real captures seconds apart
        // never do. The clicks below activate them.
        presentation.activate = false;
        const auto asset = ImageAsset::prepareCapture(picture.copy(region)).value();
        auto session = std::make_unique<DocumentSession>(asset, QStringLiteral("Shot"));
        const QUuid id = session->document().id;
        (void)delegate->workspace()->present(std::move(session), presentation);
        ShotController* shot = workspace().shot(id);
        if (!eventually([&] {
                return shot->panel()->isVisible() &&
                       shot->imageView()->geometry() == shot->imageView()->restingGeometry();
            }))
            return nullptr;
        return shot;
    }

    // Waits for the end of a stretch of `ms` on a timer of its own, so that the wait itself
    // costs nothing.
    Activity activityOver(int ms) {
        Activity activity;
        QObject counting;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &counting,
                         [&] { ++activity.focusChanges; });
        const double ownBefore = processorSeconds();
        const double managerBefore = windowManager.processorSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop stretch;
        QTimer::singleShot(ms, &stretch, &QEventLoop::quit);
        stretch.exec();
        const double seconds = double(wall.elapsed()) / 1000;
        activity.processorShare = (processorSeconds() - ownBefore) / seconds;
        activity.windowManagerShare = (windowManager.processorSeconds() - managerBefore) / seconds;
        return activity;
    }

    // Where each shot's image is on screen.
    std::map<QUuid, QRect> imagePlaces(const std::vector<ShotController*>& shots) {
        std::map<QUuid, QRect> places;
        for (ShotController* shot : shots)
            places[shot->id()] =
                QRect(shot->imageView()->mapToGlobal(QPoint(0, 0)), shot->imageView()->size());
        return places;
    }

    EditorController& openEditor(ShotController& shot) {
        click(globalCentre(*shot.imageView()));
        EXPECT_TRUE(eventually([&] { return workspace().activeID() == shot.id(); }));
        // The pencil of its tool bar opens the editor.
        auto* pencil = shot.panel()->findChild<QAbstractButton*>(QStringLiteral("shot.pencil"));
        EXPECT_NE(pencil, nullptr);
        EXPECT_TRUE(eventually([&] { return pencil && pencil->isVisible(); }));
        if (pencil)
            click(globalCentre(*pencil));
        EXPECT_TRUE(eventually([&] {
            return shot.editor() && shot.editor()->isVisible() &&
                   shot.editor()->window()->isActiveWindow();
        }));
        return static_cast<ShotEditorBridge*>(shot.editor())->controller();
    }

    void drawRectangle(EditorController& editor) {
        editor.canvas().setTool(EditorTool::rectangle);
        QWidget& canvas = editor.canvas();
        drag(canvas.mapToGlobal(canvas.rect().center() - QPoint(50, 30)),
             canvas.mapToGlobal(canvas.rect().center() + QPoint(50, 30)));
    }

    WindowManager windowManager;
};

void expectQuiet(const Activity& activity) {
    EXPECT_EQ(activity.focusChanges, 0);
    EXPECT_LT(activity.processorShare, 0.05);
    EXPECT_LT(activity.windowManagerShare, 0.05);
}

TEST_F(ManagedWindowsDesktopTests, FiveShotsKeepStillWhileOneIsEditedAndDone) {
    std::vector<ShotController*> shots;
    for (const QRect& region :
         {QRect(60, 80, 320, 200), QRect(460, 80, 320, 200), QRect(860, 80, 320, 200),
          QRect(60, 520, 320, 200), QRect(460, 520, 320, 200)}) {
        ShotController* shot = presentShot(region);
        ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
        shots.push_back(shot);
    }
    const std::map<QUuid, QRect> before = imagePlaces(shots);
    ShotController& edited = *shots[2];

    EditorController& editor = openEditor(edited);
    const WId editorWindow = editor.window()->winId();
    drawRectangle(editor);
    ASSERT_TRUE(
        eventually([&] { return !edited.session()->document().edits.annotations.empty(); }));
    // Once the edit is stored and previewed, nothing more has to happen.
    ASSERT_TRUE(eventually([&] {
        const auto snapshot = stored(edited.id());
        return snapshot && !snapshot->document().edits.annotations.empty() &&
               !workspace().isStorageRunning();
    }));
    // The editor may keep drawing (a selected object's handles), but no window moves focus.
    const Activity editing = activityOver(2000);
    EXPECT_EQ(editing.focusChanges, 0);
    EXPECT_LT(editing.windowManagerShare, 0.05);
    EXPECT_TRUE(editor.window()->isActiveWindow());
    keepScreenshot(QStringLiteral("ManagedWindows-editor.png"));

    auto* doneButton = editor.window()->findChild<QAbstractButton*>(QStringLiteral("editor.done"));
    ASSERT_NE(doneButton, nullptr);
    click(globalCentre(*doneButton));
    ASSERT_TRUE(eventually([&] { return !edited.hasEditor() && edited.panel()->isVisible(); }));
    ASSERT_TRUE(eventually(
        [&] { return edited.imageView()->geometry() == edited.imageView()->restingGeometry(); }));
    // The focus comes back to the shot once the window manager has let the editor go; only
    // after that must everything keep still.
    ASSERT_TRUE(eventually([&] { return edited.panel()->isActiveWindow(); }));
    expectQuiet(activityOver(1000));
    EXPECT_EQ(workspace().activeID(), edited.id());
    EXPECT_EQ(imagePlaces(shots), before);
    // No frame of the editor is left behind.
    const std::vector<xcb_window_t> clients = windowManager.clients();
    EXPECT_EQ(std::count(clients.begin(), clients.end(), xcb_window_t(editorWindow)), 0);
    keepScreenshot(QStringLiteral("ManagedWindows-done.png"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(ManagedWindowsDesktopTests, SaveAndCloseTypedInTheEditorReachItsShot) {
    ShotController* shot = presentShot(QRect(300, 200, 320, 240));
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    EditorController& editor = openEditor(*shot);
    drawRectangle(editor);
    ASSERT_TRUE(eventually([&] { return !shot->session()->document().edits.annotations.empty(); }));

    // Save As asks where; the panel starts in the output folder and Return takes its name. The
    // panel runs a loop of its own, so it is answered from a timer inside that loop.
    SavePanelAnswer answer;
    xdotool({"key", "--clearmodifiers", "ctrl+shift+s"});
    const QString saved = savedFolder();
    ASSERT_TRUE(eventually([&] {
        return !QDir(saved).entryList({"*.png"}).isEmpty() &&
               workspace().fileExports().pendingCount() == 0;
    })) << alerts.join('\n').toStdString();
    answer.stop();
    EXPECT_EQ(answer.proposedFolder(), saved);
    const QString file = QDir(saved).filePath(QDir(saved).entryList({"*.png"}).first());
    const QDateTime firstWrite = QFileInfo(file).lastModified();

    // Save writes the same file again without asking.
    drawRectangle(editor);
    ASSERT_TRUE(eventually([&] { return editor.window()->isActiveWindow(); }));
    xdotool({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(eventually([&] {
        return QFileInfo(file).lastModified() != firstWrite &&
               workspace().fileExports().pendingCount() == 0;
    }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QImage(file).size(), QSize(320, 240));

    // Close ends the shot the editor edits, editor and all.
    const QUuid id = shot->id();
    xdotool({"key", "--clearmodifiers", "ctrl+w"});
    ASSERT_TRUE(eventually([&] { return workspace().shot(id) == nullptr; }));
    ASSERT_TRUE(eventually([&] { return stored(id).has_value(); }));
    EXPECT_EQ(stored(id)->document().edits.annotations.size(), 2u);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(ManagedWindowsDesktopTests, SaveAndCloseTypedInTheExportAndCompositionWindows) {
    ShotController* shot = presentShot(QRect(300, 200, 320, 240));
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    click(globalCentre(*shot->imageView()));
    ASSERT_TRUE(eventually([&] { return workspace().activeID() == shot->id(); }));
    shot->exportImage();
    QPointer<ExportWindow> exportWindow;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<ExportWindow*>(widget); found && found->isVisible())
                exportWindow = found;
        return exportWindow && exportWindow->isActiveWindow();
    }));

    // Save in the export window exports what it shows: its own save panel, not the shot's.
    xdotool({"key", "--clearmodifiers", "ctrl+s"});
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] {
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr,
              exportWindow.data());
    dialog->reject();
    ASSERT_TRUE(eventually([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(QDir(savedFolder()).entryList({"*.png"}).isEmpty());

    // Close closes the export window and leaves the shot.
    exportWindow->activateWindow();
    ASSERT_TRUE(eventually([&] { return exportWindow->isActiveWindow(); }));
    xdotool({"key", "--clearmodifiers", "ctrl+w"});
    ASSERT_TRUE(eventually([&] { return !exportWindow || !exportWindow->isVisible(); }));
    EXPECT_NE(workspace().shot(shot->id()), nullptr);

    // The composition window closes on Close too, and Save there touches no shot.
    auto& composition =
        static_cast<CompositionBridge&>(delegate->compositionController()).controller();
    composition.show(true);
    CompositionWindow* window = composition.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(eventually([&] { return window->isVisible() && window->isActiveWindow(); }));
    xdotool({"key", "--clearmodifiers", "ctrl+s"});
    xdotool({"key", "--clearmodifiers", "ctrl+w"});
    ASSERT_TRUE(eventually([&] { return !window->isVisible(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QDir(savedFolder()).entryList({"*.png"}).isEmpty());
    EXPECT_NE(workspace().shot(shot->id()), nullptr);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

} // namespace
} // namespace vistrel
