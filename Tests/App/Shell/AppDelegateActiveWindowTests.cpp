#include "RecordingFakes.h"
#include "ShellFakes.h"

#include "App/Kit/Panels/WindowCommands.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using ShotCommand = ShellShotWorkspace::ShotCommand;

// A window that takes some commands itself, like the export window or a guide step's editor.
class CommandWindow final : public QWidget, public WindowCommands {
public:
    std::map<Command, bool> taken;
    QString saveTitle;
    std::vector<Command> performed;

    std::optional<bool> enables(Command command) const override {
        const auto found = taken.find(command);
        return found == taken.end() ? std::nullopt : std::optional<bool>(found->second);
    }
    void perform(Command command) override { performed.push_back(command); }
    QString title(Command command) const override {
        return command == Command::save ? saveTitle : QString();
    }
};

struct KeyWindow : ::testing::Test {
    FakeClipWorkspace* clips = nullptr;
    ShellFixture shell{{"vistrel"}, [this](AppDelegate::Environment& environment) {
                           environment.makeClips = [this](ShellShotWorkspace&) {
                               auto made = std::make_unique<FakeClipWorkspace>();
                               clips = made.get();
                               return made;
                           };
                       }};

    KeyWindow() { shell.delegate->applicationDidFinishLaunching(); }
    ~KeyWindow() override { QApplication::setActiveWindow(nullptr); }

    void makeKey(QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QAction* item(const QString& name) {
        for (QMenu* menu : shell.delegate->mainMenu()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions())
                if (action->objectName() == name)
                    return action;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(KeyWindow, AWindowThatTakesACommandKeepsItFromTheShotBehind) {
    CommandWindow window;
    window.taken = {{WindowCommands::Command::save, true}, {WindowCommands::Command::copy, false}};
    window.saveTitle = L10n::uiApplyStep();
    makeKey(window);
    shell.workspace->commandShot = true;

    shell.delegate->saveActive();
    shell.delegate->copyActive();
    EXPECT_EQ(window.performed,
              std::vector<WindowCommands::Command>({WindowCommands::Command::save}));
    EXPECT_TRUE(shell.workspace->shotCommands.empty());
    QAction* save = item("saveActive");
    EXPECT_TRUE(shell.delegate->validateMenuItem(*save));
    EXPECT_EQ(save->text(), L10n::uiApplyStep());
    EXPECT_FALSE(shell.delegate->validateMenuItem(*item("copyActive")));

    // What it leaves goes to the shot.
    shell.delegate->saveAsActive();
    shell.delegate->closeActive();
    EXPECT_EQ(shell.workspace->shotCommands,
              std::vector<ShotCommand>({ShotCommand::saveAs, ShotCommand::close}));
}

TEST_F(KeyWindow, SaveAndCloseReachAKeyClipWindow) {
    QWidget clip;
    clips->clipWindow = &clip;
    makeKey(clip);
    QAction* saveAs = item("saveAsActive");
    EXPECT_TRUE(shell.delegate->validateMenuItem(*saveAs));
    EXPECT_EQ(saveAs->text(), L10n::clipSaveAs());
    EXPECT_TRUE(shell.delegate->validateMenuItem(*item("closeActive")));
    EXPECT_EQ(item("closeActive")->text(), L10n::closeShot());

    shell.delegate->saveActive();
    shell.delegate->saveAsActive();
    shell.delegate->closeActive();
    EXPECT_EQ(clips->calls, QStringList({"save", "save as", "close"}));
    EXPECT_TRUE(clip.isVisible());
}

TEST_F(KeyWindow, WithoutACommandShotSaveDoesNothingAndCloseClosesTheWindow) {
    QWidget settings;
    makeKey(settings);
    EXPECT_FALSE(shell.delegate->validateMenuItem(*item("saveActive")));
    EXPECT_EQ(item("saveActive")->text(), L10n::saveImage());
    EXPECT_TRUE(shell.delegate->validateMenuItem(*item("closeActive")));
    EXPECT_EQ(item("closeActive")->text(), L10n::closeWindow());
    shell.delegate->saveActive();
    shell.delegate->copyActive();
    shell.delegate->exportActive();
    shell.delegate->closeActive();
    EXPECT_TRUE(shell.workspace->shotCommands.empty());
    EXPECT_FALSE(settings.isVisible());
}

TEST_F(KeyWindow, TheShotCommandsGoToTheCommandShot) {
    shell.workspace->commandShot = true;
    shell.delegate->copyActive();
    shell.delegate->copyAndCloseActive();
    shell.delegate->extractActiveText();
    shell.delegate->exportActive();
    shell.delegate->saveActive();
    shell.delegate->closeActive();
    EXPECT_EQ(shell.workspace->shotCommands,
              std::vector<ShotCommand>({ShotCommand::copy, ShotCommand::copyAndClose,
                                        ShotCommand::extractText, ShotCommand::exportImage,
                                        ShotCommand::save, ShotCommand::close}));
}

TEST_F(KeyWindow, MenuItemsActivateShotsAndClipsByTheirIds) {
    const QUuid clip = QUuid::createUuid();
    clips->clips = {{clip, "Recording", QDateTime::currentDateTime()}};
    shell.workspace->referencesHidden = true;
    shell.delegate->activateShot(QVariant(QString("not an id")));
    EXPECT_FALSE(shell.workspace->referencesHidden);
    EXPECT_FALSE(shell.workspace->active);
    const QUuid shot = QUuid::createUuid();
    shell.delegate->activateShot(QVariant::fromValue(shot));
    EXPECT_EQ(shell.workspace->active, shot);

    shell.delegate->activateClip(QVariant::fromValue(clip));
    EXPECT_EQ(clips->calls, QStringList({"show " + clip.toString()}));
}

TEST_F(KeyWindow, TheShotsMenuListsClipsAfterShotsAndCyclesThroughThem) {
    shell.workspace->open.push_back(std::make_unique<DocumentSession>(
        *ImageAsset::fromImage(QImage(8, 8, QImage::Format_ARGB32), QUuid::createUuid()), "Shot"));
    clips->clips = {{QUuid::createUuid(), "Recording", QDateTime::currentDateTime()}};
    QMenu* shots = shell.delegate->mainMenu()->findChild<QMenu*>("open-shots");
    ASSERT_NE(shots, nullptr);
    emit shots->aboutToShow();
    QStringList titles;
    for (QAction* action : shots->actions())
        if (action->objectName() == u"activateShot:" || action->objectName() == u"activateClip:")
            titles.append(action->text());
    EXPECT_EQ(titles, QStringList({L10n::openShotEntry(1, "Shot"),
                                   L10n::openShotEntry(2, QString::fromUtf8("\u25B6 Recording"))}));
    EXPECT_TRUE(shell.delegate->validateMenuItem(*shots->actions().value(0)));

    shell.delegate->nextShot();
    shell.delegate->previousShot();
    EXPECT_EQ(shell.workspace->cycles, std::vector<bool>({false, true}));
    shell.delegate->toggleReferenceVisibility();
    EXPECT_TRUE(shell.workspace->referencesHidden);
    QAction* toggle = shots->actions().value(2);
    ASSERT_EQ(toggle->objectName(), QString("toggleReferenceVisibility"));
    shell.delegate->validateMenuItem(*toggle);
    EXPECT_EQ(toggle->text(), L10n::pinRestoreAll());
    shell.delegate->recoverPinInteraction();
    EXPECT_EQ(shell.workspace->pinRecoveries, 1);
}
