// A signal or the end of the session runs the quit sequence, as Quit in the menu does: what the
// user was drawing is kept, every shot is written and the process ends with status 0.

#include "App/Editor/Window/EditorController.h"
#include "App/Shell/TerminationRequests.h"
#include "App/Shot/ShotEditorBridge.h"
#include "Desktop/App/RunningApplication.h"

#include "VistrelKit/Document/Annotation.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class QuitOnSignalDesktop : public RunningApplication {
protected:
    // A shot of a file of the test's own, shown.
    ShotController* openShot() {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = QDir(folder.path()).filePath(QStringLiteral("Opened.png"));
        if (!image.save(path))
            return nullptr;
        delegate->importImage(QUrl::fromLocalFile(path), QPointF(600, 400), nullptr);
        return shownShot();
    }
};

TEST_F(QuitOnSignalDesktop, SigtermDuringADraftKeepsTheDraftAndQuits) {
    TerminationRequests requests;
    QObject::connect(&requests, &TerminationRequests::requested, delegate.get(),
                     &AppDelegate::terminateUnattended);
    ShotController* shot = openShot();
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    const QUuid id = shot->id();
    shot->edit(false);
    ASSERT_TRUE(eventually([&] { return shot->editor() && shot->editor()->isVisible(); }));
    auto& editor = static_cast<ShotEditorBridge*>(shot->editor())->controller();
    editor.canvas().setTool(EditorTool::rectangle);
    QWidget& canvas = editor.canvas();
    ASSERT_TRUE(eventually([&] { return canvas.isVisible(); }));

    // A rectangle still being dragged when the signal arrives: the button is still down.
    const QPoint from = canvas.mapToGlobal(canvas.rect().center() - QPoint(60, 40));
    const QPoint to = canvas.mapToGlobal(canvas.rect().center() + QPoint(60, 40));
    xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    xdotool(
        {"mousemove", "--sync", QString::number(from.x() + 30), QString::number(from.y() + 20)});
    xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y())});
    ASSERT_TRUE(eventually([&] { return editor.canvas().hasDraft(); }));
    ASSERT_TRUE(shot->session()->document().edits.annotations.empty());

    ASSERT_EQ(::raise(SIGTERM), 0);
    const bool replied = eventually([&] { return !terminationReplies.empty(); });
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(replied);
    EXPECT_EQ(terminationReplies, (std::vector<bool>{true}));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    const auto kept = stored(id);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->document().edits.annotations.size(), 1u);
    EXPECT_EQ(kept->document().edits.annotations[0].kind, AnnotationKind::rectangle);
}

// The real program, its environment of the test's own: a SIGTERM ends it with status 0, within
// the quit's time limit, after its shot was written.
TEST(QuitOnSignalProcess, TheProgramEndsWithStatusZeroOnSigterm) {
    QTemporaryDir home;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    const QString path = home.filePath("Opened.png");
    ASSERT_TRUE(image.save(path));
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(home.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("VISTREL_DISABLE_SOUND", "1");
    program.setProcessEnvironment(environment);
    program.start(QDir(QCoreApplication::applicationDirPath()).filePath("vistrel"), {path});
    ASSERT_TRUE(program.waitForStarted());
    const QString library = home.filePath("data/Vistrel/Documents");
    // The shot is shown once its window maps; the store has it once its folder holds a document.
    ASSERT_TRUE(eventually(
        [&] {
            return QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 0 ||
                   program.state() == QProcess::NotRunning;
        },
        30'000))
        << program.readAllStandardError().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    const auto limit =
        std::chrono::duration_cast<std::chrono::milliseconds>(TerminationRequests::defaultTimeLimit)
            .count();
    ASSERT_TRUE(eventually([&] { return program.state() == QProcess::NotRunning; }, int(limit)))
        << "still running after the time limit";
    const QString output = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("quitting on SIGTERM")) << output.toStdString();
}

} // namespace
} // namespace vistrel
