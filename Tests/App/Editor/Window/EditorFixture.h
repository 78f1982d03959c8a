#pragma once

// A host that records what the editor asks of it, and editors made over such hosts.

#include "App/Editor/Window/CentredScrollArea.h"
#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorSourceViewport.h"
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

namespace vistrel::testing {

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
    std::optional<QString> presetFolder() const override { return presets; }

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
    std::optional<QString> presets;

private:
    bool m_embedded;
    std::shared_ptr<DocumentSession> m_session;
};

class EditorControllerTests : public ::testing::Test {
protected:
    InMemoryPasteboard pasteboard;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    int beeps = 0;

    // Hosts outlive their editors, as in the application.
    std::vector<std::unique_ptr<FakeOwner>> owners;
    std::vector<std::unique_ptr<EditorController>> editors;

    FakeOwner& makeOwner(QSize imageSize, bool embedded = false) {
        return *owners.emplace_back(std::make_unique<FakeOwner>(imageSize, embedded));
    }
    EditorController* editor(FakeOwner& owner) {
        EditorController::Services services;
        services.canvas.objectPasteboard = &pasteboard;
        services.canvas.beep = [this] { ++beeps; };
        services.defaults = defaults.get();
        return editors.emplace_back(std::make_unique<EditorController>(owner, services)).get();
    }
    // The canvases prepare their preview, and the editors their sharp cut-out, in the background;
    // let that end before they go.
    void TearDown() override {
        for (const auto& controller : editors)
            (void)QTest::qWaitFor([&controller] {
                return !controller->canvas().preparation().isPreparing() &&
                       !controller->sourceViewport().isPreparing();
            });
        editors.clear();
        // The windows go at the next turn of the loop: let them go before the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    static void press(EditorController& editor, int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target =
            editor.window()->focusWidget() ? editor.window()->focusWidget() : &editor.canvas();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
};

} // namespace vistrel::testing
