#include "App/Clips/ClipWorkspaceFixture.h"
#include "RecordingFakes.h"

#include "App/Recording/ClipSessionRegistry.h"
#include "App/Shell/ClipWorkspaceBridge.h"

#include <QWidget>

namespace vistrel::testing {
namespace {

// The shell's view of a real clip workspace.
struct ClipWorkspaceShell : ClipWorkspaceFixture {
    FakeRecorder shellRecorder;
    ClipSessionRegistry sessions;
    std::unique_ptr<ClipWorkspaceBridge> bridge;
    QStringList shellErrors;

    ClipWorkspaceShell() {
        bridge =
            std::make_unique<ClipWorkspaceBridge>(std::move(workspace), shellRecorder, sessions);
        bridge->onError = [this](const QString& message) { shellErrors.append(message); };
    }
    ~ClipWorkspaceShell() override { bridge.reset(); }
    ClipWorkspace& clips() { return bridge->workspace(); }
};

TEST_F(ClipWorkspaceShell, OpenClipWindowsAreNamedAndReachedByTheirWindow) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(clips().present(clip, std::nullopt, true));
    QWidget window;
    auto* controller = static_cast<TestClipController*>(clips().clip(clip.document.id));
    controller->widget = &window;

    const auto listed = bridge->openClips();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, clip.document.id);
    EXPECT_EQ(listed[0].title, clip.document.title);
    EXPECT_TRUE(bridge->isClipWindow(&window));
    QWidget other;
    EXPECT_FALSE(bridge->isClipWindow(&other));
    EXPECT_TRUE(bridge->show(clip.document.id));
    EXPECT_EQ(controller->shows, 2);
    EXPECT_FALSE(bridge->show(QUuid::createUuid()));
    EXPECT_FALSE(bridge->hasUnresolvedSession());
    EXPECT_EQ(&bridge->recorder(), &shellRecorder);
}

TEST_F(ClipWorkspaceShell, FailuresReachTheShellAsTextAndAtQuitAsWorkspaceError) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(clips().present(clip, std::nullopt, true));
    clips().functionalCheckpointError =
        std::make_exception_ptr(ClipError(ClipError::clipDomain, "disk full"));
    clips().checkpoint(clip.document);
    runUntil([&] { return !shellErrors.isEmpty(); });
    EXPECT_EQ(shellErrors, QStringList{"disk full"});
    try {
        runUntilComplete(bridge->prepareToTerminate());
        ADD_FAILURE() << "the drain did not report the failed write";
    } catch (const WorkspaceError& error) {
        EXPECT_EQ(error.description(), "disk full");
    }
    EXPECT_THROW(runUntilComplete(bridge->checkpointOpenClips()), WorkspaceError);
    bridge->resume();
    EXPECT_TRUE(clips().isAccepting());
}

} // namespace
} // namespace vistrel::testing
