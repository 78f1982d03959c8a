// The translation panel over a 786,432-byte source and its 704,512-byte translation (the sizes
// of the panel's built-in large check), in the same run:
// - `canCopyResult` and an unchanged `updateSource` beside a byte compare of two copies of the
//   source (at most 2 times as long);
// - `copyResult` beside a plain write of the same bytes to the same private pasteboard (at most
//   2 times as long);
// - `updateSource` with the source made invalid while the result view holds the translation,
//   against one frame at 60 Hz (16 ms).

#include "App/Text/Translation/SystemTranslationState.h"
#include "App/Text/Translation/TranslationResultTextView.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

const QString translationEmoji = QString::fromUtf8("\U0001F469\U0001F3FD\u200D\U0001F4BB");

QString repeatedTranslationUnit(const QString& unit) {
    QString text;
    text.reserve(unit.size() * 16'384);
    for (int index = 0; index < 16'384; ++index)
        text += unit;
    return text;
}

const QString& largeTranslationSource() {
    static const QString text =
        repeatedTranslationUnit(QString::fromUtf8("Large English source 한글 ") + translationEmoji +
                                QStringLiteral(" e\u0301\n"));
    return text;
}

const QString& largeTranslatedText() {
    static const QString text = repeatedTranslationUnit(QString::fromUtf8("긴 번역 결과 100% %@ ") +
                                                        translationEmoji + QStringLiteral("\r\n"));
    return text;
}

// A copy that shares no buffer with the original, so a comparison reads every byte.
QString detachedCopy(const QString& text) {
    return QString(text.constData(), text.size());
}

Task<Result<TranslationAvailability, TranslationFailure>> installedAvailability() {
    co_return TranslationAvailability::installed;
}

Task<Result<TranslationResponse, TranslationFailure>> largeTranslationResponse() {
    co_return TranslationResponse{largeTranslationSource(), largeTranslatedText(),
                                  QStringLiteral("en"), QStringLiteral("ko")};
}

// A panel state holding the accepted large translation.
struct TranslatedPanel {
    TranslatedPanel() {
        state.setFunctionalPasteboard(pasteboard);
        seed();
    }

    void seed() {
        state.updateSource(largeTranslationSource(), true);
        state.begin();
        runUntilComplete(
            state.perform(*state.request(), installedAvailability, largeTranslationResponse));
    }

    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    SystemTranslationState state;
};

void BM_TranslationCanCopyResultLargeSource(benchmark::State& state) {
    TranslatedPanel panel;
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.state.canCopyResult());
    state.counters["copyable"] = panel.state.canCopyResult() ? 1 : 0;
}
BENCHMARK(BM_TranslationCanCopyResultLargeSource)->Unit(benchmark::kMicrosecond);

void BM_TranslationUpdateSourceUnchangedLargeSource(benchmark::State& state) {
    TranslatedPanel panel;
    const QString same = detachedCopy(largeTranslationSource());
    for (auto _ : state)
        panel.state.updateSource(same, true);
    state.counters["copyable"] = panel.state.canCopyResult() ? 1 : 0;
}
BENCHMARK(BM_TranslationUpdateSourceUnchangedLargeSource)->Unit(benchmark::kMicrosecond);

// The yardstick of both: two copies of the source compared byte for byte.
void BM_ByteCompareLargeSource(benchmark::State& state) {
    const QString first = detachedCopy(largeTranslationSource());
    const QString second = detachedCopy(largeTranslationSource());
    for (auto _ : state)
        benchmark::DoNotOptimize(first == second);
}
BENCHMARK(BM_ByteCompareLargeSource)->Unit(benchmark::kMicrosecond);

void BM_TranslationCopyResultLargeTranslation(benchmark::State& state) {
    TranslatedPanel panel;
    for (auto _ : state)
        panel.state.copyResult();
    state.counters["exact"] =
        panel.pasteboard->data(PasteboardType::string) == largeTranslatedText().toUtf8() ? 1 : 0;
}
BENCHMARK(BM_TranslationCopyResultLargeTranslation)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes written to the same pasteboard as one plain-text item.
void BM_PlainPasteboardWriteLargeTranslation(benchmark::State& state) {
    InMemoryPasteboard pasteboard;
    const QString text = largeTranslatedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(pasteboard.writeItem(PasteboardItem::withString(text)));
}
BENCHMARK(BM_PlainPasteboardWriteLargeTranslation)->Unit(benchmark::kMillisecond);

void BM_TranslationInvalidateLargeSource(benchmark::State& state) {
    TranslatedPanel panel;
    TranslationResultTextView view;
    view.translationState = &panel.state;
    panel.state.setResultTextView(&view);
    for (auto _ : state) {
        state.PauseTiming();
        panel.seed();
        view.setString(largeTranslatedText());
        view.setSelectable(true);
        view.setSelectedRange({0, 5});
        state.ResumeTiming();
        panel.state.updateSource(largeTranslationSource(), false);
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_TranslationInvalidateLargeSource)->Unit(benchmark::kMillisecond);

} // namespace
