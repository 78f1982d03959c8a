#include "App/Text/TextFixture.h"

#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/ImagePanel.h"
#include "App/Text/ShotTextWindow.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::TextFixture;
using ShotCommand = ShellShotWorkspace::ShotCommand;

// The shell's Extract Text finds the active shot from its panel and from its own text window,
// which answers no other shot command.
TEST(TextCommand, ShellOpensTheTextWindowOfTheKeyShot) {
    TextFixture fixture;
    ShotController* shot = fixture.presentShot();
    ShotWorkspace& workspace = *fixture.workspace;
    ShotWorkspaceBridge bridge(std::move(fixture.workspace), fixture.folder.path());
    workspace.activate(shot->id());

    ASSERT_TRUE(bridge.hasCommandShot(shot->panel(), ShotCommand::extractText));
    ASSERT_TRUE(bridge.runShotCommand(shot->panel(), ShotCommand::extractText));
    ASSERT_NE(shot->textController(), nullptr);
    auto* text = static_cast<TextController*>(shot->textController());
    TextFixture::settle(text);
    EXPECT_TRUE(text->window()->isVisible());

    QWidget* window = text->window();
    EXPECT_TRUE(bridge.hasCommandShot(window, ShotCommand::extractText));
    EXPECT_FALSE(bridge.hasCommandShot(window, ShotCommand::copy));
    EXPECT_FALSE(bridge.hasCommandShot(window, ShotCommand::close));
    text->windowShouldClose();
    ASSERT_FALSE(window->isVisible());
    EXPECT_TRUE(bridge.runShotCommand(shot->panel(), ShotCommand::extractText));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shot->textController(), text);
}

TEST(TextCommand, ShotMenuOffersExtractText) {
    TextFixture fixture;
    ShotController* shot = fixture.presentShot();
    std::unique_ptr<QMenu> menu(shot->contextMenu(nullptr, true));
    QAction* extract = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == L10n::extractText())
            extract = action;
    ASSERT_NE(extract, nullptr);
    extract->trigger();
    ASSERT_NE(shot->textController(), nullptr);
    TextFixture::settle(static_cast<TextController*>(shot->textController()));
}

} // namespace
} // namespace vistrel
