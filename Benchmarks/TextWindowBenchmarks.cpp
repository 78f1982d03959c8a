// The text window over a 786,432-byte text (16,384 lines of Korean, English, an emoji sequence
// and a combining accent, each ending in CR LF), in the same run:
// - copy-all beside a plain write of the same bytes to the same private pasteboard (at most
//   1.5 times as long);
// - one typed character applied to the exact text, with the controls and the translation
//   source refreshed, against one frame at 60 Hz (16 ms).

#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/TextController.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

QString largeSource() {
    const QString unit =
        QString::fromUtf8("긴 원문 English 👩🏽‍💻 e\u0301 100% %@\r\n");
    QString text;
    text.reserve(unit.size() * 16'384);
    for (int index = 0; index < 16'384; ++index)
        text += unit;
    return text;
}

Task<TextRecognitionResult> largeRecognition(RenderSnapshot snapshot,
                                             TextRecognitionConfiguration configuration) {
    co_return TextRecognitionValue{
        largeSource(), TextRecognitionIdentity(snapshot), configuration, {}};
}

// One shot with its text window holding the large text.
class LargeTextWindow {
public:
    LargeTextWindow() {
        ShotWorkspaceServices services;
        services.store = std::make_shared<LibraryShotStore>(
            DocumentStore::make(m_folder.filePath(QStringLiteral("Documents"))).value());
        services.rendering = std::make_shared<RendererShotRendering>();
        services.pasteboard = pasteboard;
        services.defaults = UserDefaults::inMemory();
        services.dragRoot = m_folder.filePath(QStringLiteral("drags"));
        m_workspace = std::make_unique<ShotWorkspace>(std::move(services));
        QImage image(320, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        auto session = std::make_shared<DocumentSession>(ImageAsset::prepareCapture(image).value(),
                                                         QStringLiteral("Large"));
        if (const auto first = m_workspace->present(session, {}))
            runUntilComplete(*first);
        ShotController* shot = m_workspace->shot(session->document().id);
        controller = std::make_unique<TextController>(*shot, session->snapshot(), true);
        controller->setSyntheticPreview(false);
        controller->setFunctionalProbeEnabled(true);
        controller->setFunctionalSessionOpen(true);
        controller->setFunctionalPasteboard(pasteboard);
        controller->setFunctionalWorker(largeRecognition);
        controller->startFromCurrentImage();
        if (const auto request = controller->request())
            runUntil([&] { return request->isFinished(); });
    }
    ~LargeTextWindow() {
        controller->closeForShot();
        controller.reset();
        m_workspace.reset();
    }

    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    std::unique_ptr<TextController> controller;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ShotWorkspace> m_workspace;
};

void BM_TextWindowCopyAllLargeSource(benchmark::State& state) {
    LargeTextWindow window;
    for (auto _ : state)
        window.controller->copyAll();
    state.counters["source_large_utf8_bytes"] = double(window.controller->draft().toUtf8().size());
    state.counters["exact"] =
        window.pasteboard->data(PasteboardType::string) == largeSource().toUtf8() ? 1 : 0;
}
BENCHMARK(BM_TextWindowCopyAllLargeSource)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes written to the same pasteboard as one plain-text item.
void BM_PlainPasteboardWriteLargeSource(benchmark::State& state) {
    InMemoryPasteboard pasteboard;
    const QString text = largeSource();
    for (auto _ : state)
        benchmark::DoNotOptimize(pasteboard.writeItem(PasteboardItem::withString(text)));
}
BENCHMARK(BM_PlainPasteboardWriteLargeSource)->Unit(benchmark::kMillisecond);

void BM_TextWindowTypedCharacterLargeSource(benchmark::State& state) {
    LargeTextWindow window;
    SourceTextView& view = *window.controller->textView();
    QTextCursor cursor(view.document());
    cursor.setPosition(view.document()->characterCount() / 2);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x"));
        state.PauseTiming();
        cursor.deletePreviousChar();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_TextWindowTypedCharacterLargeSource)->Unit(benchmark::kMillisecond);

} // namespace
