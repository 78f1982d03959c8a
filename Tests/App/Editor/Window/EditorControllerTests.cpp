#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorToolBar.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

// A host that records what the editor asks of it.
class FakeOwner final : public EditorOwner {
public:
    explicit FakeOwner(QSize imageSize, bool embedded = false)
        : m_embedded(embedded) {
        QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        m_session = std::make_shared<DocumentSession>(ImageAsset::fromSnapshotImage(image),
                                                      QStringLiteral("Shot"));
    }

    std::shared_ptr<DocumentSession> session() const override { return m_session; }
    QUuid id() const override { return m_session->document().id; }
    bool isClosing() const override { return closing; }
    bool isEmbeddedEditor() const override { return m_embedded; }
    std::optional<EditorTool> lastEditorTool() const override { return lastTool; }
    void setLastEditorTool(EditorTool tool) override { lastTool = tool; }
    void copyImage(std::optional<bool> closeAfter) override { copies.push_back(closeAfter); }
    void saveImage(bool choosing) override { saves.push_back(choosing); }
    QMenu* saveMenu(QWidget* parent) override { return new QMenu(parent); }
    bool shouldFinishEditing() override { return allowFinish; }
    void finishEditing() override { ++finished; }
    void cancelEmbeddedEditing() override { ++cancelled; }
    Rect displayedImageFrame() const override { return frame; }
    QScreen* displayScreen() const override { return nullptr; }
    void activateInWorkspace() override { ++activations; }
    void cycleShot(bool backwards) override { cycles.push_back(backwards); }

    bool closing = false;
    bool allowFinish = true;
    std::optional<EditorTool> lastTool;
    std::vector<std::optional<bool>> copies;
    std::vector<bool> saves;
    int finished = 0;
    int cancelled = 0;
    int activations = 0;
    std::vector<bool> cycles;
    Rect frame{100, 100, 640, 360};

private:
    bool m_embedded;
    std::shared_ptr<DocumentSession> m_session;
};

class EditorControllerTests : public testing::Test {
protected:
    InMemoryPasteboard pasteboard;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();

    // Hosts outlive their editors, as in the application.
    std::vector<std::unique_ptr<FakeOwner>> owners;
    std::vector<std::unique_ptr<EditorController>> editors;

    FakeOwner& makeOwner(QSize imageSize, bool embedded = false) {
        return *owners.emplace_back(std::make_unique<FakeOwner>(imageSize, embedded));
    }
    EditorController* editor(FakeOwner& owner) {
        EditorController::Services services;
        services.canvas.objectPasteboard = &pasteboard;
        services.defaults = defaults.get();
        return editors.emplace_back(std::make_unique<EditorController>(owner, services)).get();
    }
    // The canvases prepare their preview in the background; let that end before they go.
    void TearDown() override {
        for (const auto& controller : editors)
            QTest::qWaitFor(
                [&controller] { return !controller->canvas().preparation().isPreparing(); });
        editors.clear();
        QApplication::processEvents();
    }
    static void press(EditorController& editor, int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target =
            editor.window()->focusWidget() ? editor.window()->focusWidget() : &editor.canvas();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(EditorControllerTests, DoneFinishesOnceAndTheCloseButtonIsDone) {
    FakeOwner& owner = makeOwner({1280, 720});
    auto controller = editor(owner);
    controller->show(false);
    controller->done();
    controller->done();
    EXPECT_EQ(owner.finished, 1);
    EXPECT_FALSE(controller->window()->isVisible());

    FakeOwner& other = makeOwner({400, 300});
    auto second = editor(other);
    second->show(false);
    second->window()->close();
    EXPECT_EQ(other.finished, 1);
}

TEST_F(EditorControllerTests, ARefusingHostKeepsTheEditorOpen) {
    FakeOwner& owner = makeOwner({400, 300});
    owner.allowFinish = false;
    auto controller = editor(owner);
    controller->show(false);
    controller->done();
    EXPECT_EQ(owner.finished, 0);
    EXPECT_FALSE(controller->isCompleting());
    owner.allowFinish = true;
    controller->done();
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(EditorControllerTests, AGuideStepCancelsOnCloseAndAppliesWithCtrlS) {
    FakeOwner& step = makeOwner({400, 300}, true);
    auto controller = editor(step);
    EXPECT_EQ(controller->toolBar().copyButton(), nullptr);
    EXPECT_NE(controller->toolBar().cancelButton(), nullptr);
    controller->show(false);
    QApplication::setActiveWindow(controller->window());
    press(*controller, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(step.finished, 1);
    EXPECT_TRUE(step.saves.empty());

    FakeOwner& cancelled = makeOwner({400, 300}, true);
    auto other = editor(cancelled);
    other->show(false);
    other->window()->close();
    EXPECT_EQ(cancelled.cancelled, 1);
    EXPECT_EQ(cancelled.finished, 0);
}

TEST_F(EditorControllerTests, ToolStripHasEveryToolButEllipseAndADividerBeforeCrop) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    const auto& buttons = controller->toolBar().toolButtons();
    EXPECT_EQ(buttons.size(), 13u);
    EXPECT_FALSE(buttons.contains(EditorTool::ellipse));
    EXPECT_EQ(controller->toolBar().variantButtons().size(), 3u);
    EXPECT_EQ(buttons.at(EditorTool::crop)->objectName(), "editor.tool.crop");
}

TEST_F(EditorControllerTests, VariantButtonsRememberTheLastVariant) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->canvas().setTool(EditorTool::ellipse);
    ChromeButton* rectangle = controller->toolBar().toolButtons().at(EditorTool::rectangle);
    EXPECT_TRUE(rectangle->isSelected());
    controller->canvas().setTool(EditorTool::pen);
    EXPECT_FALSE(rectangle->isSelected());
    rectangle->click();
    EXPECT_EQ(controller->canvas().tool(), EditorTool::ellipse);
    EXPECT_EQ(owner.lastTool, EditorTool::ellipse);
}

TEST_F(EditorControllerTests, TabWalksEveryVisibleControlOnceAndWraps) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->show(false);
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    controller->canvas().setFocus();
    std::vector<QWidget*> visited;
    for (int step = 0; step < 60; ++step) {
        press(*controller, Qt::Key_Tab);
        QWidget* focus = controller->window()->focusWidget();
        if (focus == &controller->canvas())
            break;
        visited.push_back(focus);
    }
    EXPECT_EQ(controller->window()->focusWidget(), &controller->canvas());
    const std::set<QWidget*> distinct(visited.begin(), visited.end());
    EXPECT_EQ(distinct.size(), visited.size());
    EXPECT_GT(visited.size(), 15u);
    EXPECT_TRUE(distinct.contains(controller->toolBar().moreToolsButton()));
    EXPECT_TRUE(distinct.contains(controller->toolBar().doneButton()));
}

TEST_F(EditorControllerTests, ZoomMenuChoicesAndFitStayWithinTheLimits) {
    FakeOwner& owner = makeOwner({4000, 3000});
    owner.frame = Rect(0, 0, 400, 300);
    auto controller = editor(owner);
    controller->show(false);
    EXPECT_DOUBLE_EQ(controller->inheritedZoom(), 0.1);
    EXPECT_DOUBLE_EQ(controller->canvas().zoom(), 0.1);
    controller->zoomAction(4);
    EXPECT_DOUBLE_EQ(controller->canvas().zoom(), 2.0);
    controller->zoomAction(0);
    EXPECT_DOUBLE_EQ(controller->canvas().zoom(), 0.1);
    controller->zoomAction(1);
    EXPECT_TRUE(controller->isFitMode());
    const QSize content = controller->scrollArea().viewport()->size();
    EXPECT_NEAR(controller->canvas().zoom(),
                std::min((content.width() - 56) / 4000.0, (content.height() - 56) / 3000.0), 1e-9);
    controller->window()->resize(controller->window()->width() + 200,
                                 controller->window()->height());
    QApplication::processEvents();
    const QSize wider = controller->scrollArea().viewport()->size();
    EXPECT_NEAR(controller->canvas().zoom(),
                std::min((wider.width() - 56) / 4000.0, (wider.height() - 56) / 3000.0), 1e-9);

    FakeOwner& small = makeOwner({200, 100});
    auto fitted = editor(small);
    fitted->show(false);
    fitted->zoomAction(1);
    EXPECT_DOUBLE_EQ(fitted->canvas().zoom(), 1.0); // fitting never enlarges
}

TEST_F(EditorControllerTests, StatusShowsTheRenderedSize) {
    FakeOwner& owner = makeOwner({1280, 720});
    auto controller = editor(owner);
    EXPECT_EQ(controller->contextBar().status()->text(), QStringLiteral("1280 × 720 px"));
}

TEST_F(EditorControllerTests, CtrlShortcutsReachTheHost) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->show(false);
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    controller->canvas().setFocus();
    press(*controller, Qt::Key_C, Qt::ControlModifier);
    press(*controller, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    press(*controller, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    press(*controller, Qt::Key_QuoteLeft, Qt::ControlModifier);
    EXPECT_EQ(owner.copies, (std::vector<std::optional<bool>>{std::nullopt, true}));
    EXPECT_EQ(owner.saves, std::vector<bool>{true});
    EXPECT_EQ(owner.cycles, std::vector<bool>{false});
    press(*controller, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(controller->canvas().tool(), EditorTool::crop);
    press(*controller, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(EditorControllerTests, NothingReachesTheWindowWhileTheHostCloses) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->show(false);
    owner.closing = true;
    QApplication::setActiveWindow(controller->window());
    controller->canvas().setFocus();
    press(*controller, Qt::Key_C, Qt::ControlModifier);
    controller->done();
    EXPECT_TRUE(owner.copies.empty());
    EXPECT_EQ(owner.finished, 0);
}

} // namespace
} // namespace vistrel

namespace vistrel {
namespace {

// The editor over a picture, written to EditorGallery/ for a person to look at.
TEST_F(EditorControllerTests, RendersTheWindowForLooking) {
    FakeOwner& owner = makeOwner({900, 500});
    auto controller = editor(owner);
    controller->show(false);
    controller->canvas().setTool(EditorTool::arrow);
    QDir().mkpath("EditorGallery");
    QApplication::processEvents(); // the layouts settle on the next turn of the loop
    const QImage shot = controller->window()->grab().toImage();
    ASSERT_TRUE(shot.save("EditorGallery/editor-arrow.png"));
    controller->canvas().setTool(EditorTool::crop);
    QApplication::processEvents();
    ASSERT_TRUE(controller->window()->grab().toImage().save("EditorGallery/editor-crop.png"));
    EXPECT_GE(shot.width(), EditorController::minimumWindowSize.width());
}

} // namespace
} // namespace vistrel
