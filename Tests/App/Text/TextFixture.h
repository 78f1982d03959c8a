#pragma once

// A shot workspace over the real library in a temporary folder, a private pasteboard and
// in-memory defaults, whose shots open their text windows with a recognition worker the test
// chooses: a fixed text, a latch the test releases, or a failure.

#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"
#include "App/Text/TextController.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace vistrel::testing {

// Holds a recognition until the test releases its text.
struct RecognitionLatch {
    ParkedContinuation<QString> text;
    std::atomic<bool> entered = false;
};

inline Task<TextRecognitionResult> fixedRecognition(QString text, RenderSnapshot snapshot,
                                                    TextRecognitionConfiguration configuration) {
    co_return TextRecognitionValue{
        std::move(text), TextRecognitionIdentity(snapshot), std::move(configuration), {}};
}

inline Task<TextRecognitionResult> latchedRecognition(std::shared_ptr<RecognitionLatch> latch,
                                                      RenderSnapshot snapshot,
                                                      TextRecognitionConfiguration configuration) {
    latch->entered = true;
    QString text = co_await latch->text;
    co_return TextRecognitionValue{
        std::move(text), TextRecognitionIdentity(snapshot), std::move(configuration), {}};
}

inline TextRecognitionWorker returning(QString text) {
    return [text](RenderSnapshot snapshot, TextRecognitionConfiguration configuration) {
        return fixedRecognition(text, std::move(snapshot), std::move(configuration));
    };
}

inline TextRecognitionWorker latched(std::shared_ptr<RecognitionLatch> latch) {
    return [latch](RenderSnapshot snapshot, TextRecognitionConfiguration configuration) {
        return latchedRecognition(latch, std::move(snapshot), std::move(configuration));
    };
}

// Opens text windows with the fixture's worker, counting the recognitions it starts.
class WorkerTexts final : public ShotTexts {
public:
    std::unique_ptr<ShotText> makeText(ShotController& shot,
                                       const RenderSnapshot& snapshot) override {
        auto controller = std::make_unique<TextController>(shot, snapshot, false);
        controller->setFunctionalWorker(
            [this](RenderSnapshot shown, TextRecognitionConfiguration configuration) {
                ++recognitions;
                return worker(std::move(shown), std::move(configuration));
            });
        return controller;
    }

    TextRecognitionWorker worker = returning(QStringLiteral("Recognised text"));
    int recognitions = 0;
};

class TextFixture {
public:
    static constexpr Rect screenFrame{0, 0, 1920, 1080};

    TextFixture() {
        library = DocumentStore::make(folder.filePath(QStringLiteral("Documents"))).value();
        makeWorkspace();
    }

    ~TextFixture() {
        workspace.reset();
        // Holds end in tasks of their own: let them reach the store.
        for (int pass = 0; pass < 20; ++pass)
            runUntilComplete(settled());
    }

    void makeWorkspace() {
        ShotWorkspaceServices services;
        services.store = std::make_shared<LibraryShotStore>(library);
        services.rendering = std::make_shared<RendererShotRendering>();
        services.pasteboard = pasteboard;
        services.defaults = defaults;
        services.texts = texts;
        services.screens = [] { return std::vector<ShotScreen>{{screenFrame, screenFrame, 1, 1}}; };
        services.dragRoot = folder.filePath(QStringLiteral("drags"));
        workspace = std::make_unique<ShotWorkspace>(std::move(services));
    }

    static Task<void> settled() {
        co_await resumeOn(ThreadPool::shared());
        co_await resumeOnMainThread();
    }

    static QImage picture(int width = 320, int height = 160) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(240, 240, 244));
        QPainter painter(&image);
        painter.fillRect(20, 20, width / 2, height / 3, QColor(30, 60, 120));
        return image;
    }

    // A stored shot, shown and active.
    ShotController* presentShot(int width = 320, int height = 160) {
        const auto asset = ImageAsset::prepareCapture(picture(width, height)).value();
        auto session = std::make_shared<DocumentSession>(asset, QStringLiteral("Receipt"));
        ShotWorkspace::Presentation presentation;
        presentation.captureFrame = Rect{400, 400, double(width), double(height)};
        const auto first = workspace->present(session, presentation);
        if (first)
            runUntilComplete(*first);
        return workspace->shot(session->document().id);
    }

    // Opens the shot's text window and waits until what its show started has settled.
    TextController* openText(ShotController* shot) {
        shot->extractText();
        auto* controller = static_cast<TextController*>(shot->textController());
        settle(controller);
        return controller;
    }

    static void settle(TextController* controller) {
        runUntil([controller] {
            return !controller->isRestoringText() && !controller->request() &&
                   !controller->isStorageBusy();
        });
    }

    static void awaitRequest(TextController* controller) {
        if (const auto request = controller->request())
            runUntil([request] { return request->isFinished(); });
    }

    QTemporaryDir folder;
    std::shared_ptr<DocumentStore> library;
    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::shared_ptr<WorkerTexts> texts = std::make_shared<WorkerTexts>();
    std::unique_ptr<ShotWorkspace> workspace;
};

} // namespace vistrel::testing
