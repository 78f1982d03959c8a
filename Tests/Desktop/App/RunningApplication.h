#pragma once

// The application as it launches through its production environment, on the private display,
// with its library, output folder and settings in a folder of the test's own, driven with real
// input (xdotool).

#include "App/Capture/CaptureService.h"
#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Shell/AppDelegate.h"
#include "App/Shell/CaptureServiceBridge.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"
#include "Desktop/Support/DesktopProcess.h"
#include "Desktop/Support/X11TestDisplay.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vistrel::testing {

inline void xdotool(const QStringList& arguments) {
    const auto result = DesktopProcess::run(QStringLiteral("xdotool"), arguments);
    ASSERT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString();
}

// Generous, for a busy machine: a bound on a wait, not a timing assumption.
inline bool eventually(const std::function<bool()>& condition, int limitMs = 15'000) {
    const QDeadlineTimer deadline(limitMs);
    runUntil([&] { return condition() || deadline.hasExpired(); });
    return condition();
}

inline QPoint globalCentre(const QWidget& widget) {
    return widget.mapToGlobal(widget.rect().center());
}

inline void click(QPoint point) {
    xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())});
    xdotool({"click", "1"});
}

inline void drag(QPoint from, QPoint to) {
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", QString::number((from.x() + to.x()) / 2),
             QString::number((from.y() + to.y()) / 2)});
    xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
    xdotool({"mouseup", "1"});
}

// What a person sees, kept beside the test's output for a look, once what changed last has
// been drawn.
inline void keepScreenshot(const QString& name, int settleMs = 300) {
    const QDeadlineTimer settled(settleMs);
    runUntil([&] { return settled.hasExpired(); });
    QGuiApplication::sync();
    const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOTS", QDir::tempPath());
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name));
}

class RunningApplication : public ::testing::Test {
protected:
    // With a socket, a second copy of the program hands its arguments to this one.
    explicit RunningApplication(QString instanceSocket = {}) {
        display.paintRoot(picture);
        auto environment = AppDelegate::Environment::production(defaults);
        environment.instanceSocket = std::move(instanceSocket);
        environment.showsTrayIcon = false;
        // A notice or the setup window would cover what the tests capture.
        environment.notify = {};
        environment.makeSetup = {};
        environment.runAlert = [this](QMessageBox& alert) {
            alerts.append(alert.text() + QStringLiteral(" | ") + alert.informativeText());
            return 0;
        };
        environment.replyToTermination = [this](bool quits) {
            terminationReplies.push_back(quits);
        };
        const auto makeWorkspace = environment.makeWorkspace;
        environment.makeWorkspace = [makeWorkspace, root = libraryRoot()](std::optional<QString>) {
            return makeWorkspace(root);
        };
        delegate = std::make_unique<AppDelegate>(CommandLine({"vistrel"}), std::move(environment));
        delegate->applicationDidFinishLaunching();
        QDir(folder.path()).mkpath(QStringLiteral("Saved"));
        (void)workspace().outputFolders().select(QUrl::fromLocalFile(savedFolder()));
    }
    ~RunningApplication() override {
        delegate.reset();
        // A quit leaves its windows up for the end of the process, which in a test never comes:
        // the next test's screen must show none of them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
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
    // The active shot once its window shows.
    ShotController* shownShot() {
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
    // The quit's answers, true to end the process.
    std::vector<bool> terminationReplies;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace vistrel::testing
