#include "App/Text/Translation/SystemTranslationState.h"

#include "App/Text/Translation/TranslationResultTextView.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "Platform/Translation/LanguageRecognizer.h"
#include "Platform/Translation/UnavailableTranslationService.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vistrel {
namespace {

using AvailabilityResult = Result<TranslationAvailability, TranslationFailure>;
using TranslateResult = Result<TranslationResponse, TranslationFailure>;

const QString source = QString::fromUtf8("An English source, including 100% %@ and 한글.");
const QString emoji = QString::fromUtf8("\U0001F469\U0001F3FD\u200D\U0001F4BB");
const QString translated = QString::fromUtf8("번역 결과 ") + emoji + QStringLiteral("\r\n") +
                           QString::fromUtf8("둘째 줄 100% %@");

Task<AvailabilityResult> answer(AvailabilityResult result) {
    co_return result;
}

Task<TranslateResult> respond(TranslateResult result) {
    co_return result;
}

TranslationResponse response(std::optional<QString> from, std::optional<QString> to,
                             QString text = source, QString target = translated) {
    return {std::move(text), std::move(target), std::move(from), std::move(to)};
}

// A state over a valid source, with the given request made.
struct Requested {
    explicit Requested(std::shared_ptr<const LanguageRecognizer> recognizer = {})
        : state(std::move(recognizer)) {
        state.setFunctionalPasteboard(pasteboard);
        state.updateSource(source, true);
        state.begin();
    }

    void perform(AvailabilityResult availability, std::function<TranslateResult()> translate) {
        ASSERT_TRUE(state.request());
        runUntilComplete(state.perform(
            *state.request(), [availability] { return answer(availability); },
            [this, translate] {
                ++translateCalls;
                statusWhenTranslating = state.status();
                return respond(translate());
            }));
    }

    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    SystemTranslationState state;
    int translateCalls = 0;
    std::optional<QString> statusWhenTranslating;
};

TEST(SystemTranslationChecks, EveryBuiltInRuleHoldsOnAPrivatePasteboard) {
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    const SystemTranslationState::FunctionalReport report =
        runUntilComplete(SystemTranslationState::runFunctionalChecks(pasteboard));
    EXPECT_EQ(report.checks.size(), 30u);
    for (const auto& [name, passed] : report.checks)
        EXPECT_TRUE(passed) << name.toStdString();
    EXPECT_EQ(report.metrics.size(), 5u);
    EXPECT_EQ(report.metrics.at(QStringLiteral("translation_large_utf8_bytes")), 704'512);
    EXPECT_EQ(report.metrics.at(QStringLiteral("translation_native_selection_utf16_location")), 0);
    EXPECT_EQ(report.metrics.at(QStringLiteral("translation_native_selection_utf16_length")), 2);
    EXPECT_GE(report.metrics.at(QStringLiteral("translation_large_copy_ms")), 0);
    EXPECT_GE(report.metrics.at(QStringLiteral("translation_large_invalidate_ms")), 0);
    // The last successful copy stays: the large translation.
    EXPECT_EQ(pasteboard->data(PasteboardType::string).size(), 704'512);

    const std::map<QString, bool> rules = SystemTranslationState::validateOffscreenState();
    EXPECT_EQ(rules.size(), 14u);
    for (const auto& [name, passed] : rules)
        EXPECT_TRUE(passed) << name.toStdString();

    const auto policy = SystemTranslationState::validatePresentationPolicy(pasteboard);
    EXPECT_EQ(policy.size(), 2u);
    for (const auto& [name, passed] : policy)
        EXPECT_TRUE(passed) << name.toStdString();
}

TEST(SystemTranslationCopy, CopiesByteForByteAndARefusedCopyKeepsTheClipboard) {
    Requested requested;
    requested.perform(TranslationAvailability::installed,
                      [] { return response(QStringLiteral("en"), QStringLiteral("ko")); });
    SystemTranslationState& state = requested.state;
    ASSERT_TRUE(state.canCopyResult());
    EXPECT_EQ(translated.toUtf8().size(), 49);
    EXPECT_EQ(translated.size(), 27);

    requested.pasteboard->writeItem(PasteboardItem::withString(QStringLiteral("previous")));
    requested.pasteboard->setRefusesWrites(true);
    state.copyResult();
    EXPECT_EQ(state.status(), L10n::translationCopyFailed());
    EXPECT_EQ(requested.pasteboard->string(), QStringLiteral("previous"));
    EXPECT_TRUE(state.canCopyResult());

    requested.pasteboard->setRefusesWrites(false);
    state.copyResult();
    EXPECT_EQ(state.status(), L10n::translationCopied());
    EXPECT_EQ(requested.pasteboard->data(PasteboardType::string), translated.toUtf8());
    EXPECT_EQ(requested.pasteboard->items().size(), 1);

    // The view copies its selection of the current result only.
    TranslationResultTextView view;
    view.translationState = &state;
    state.setResultTextView(&view);
    view.setString(translated);
    view.setSelectable(true);
    view.setSelectedRange({0, 2});
    view.copySelection();
    EXPECT_EQ(requested.pasteboard->string(), QString::fromUtf8("번역"));
    view.setSelectedRange({3, 14});
    view.copySelection();
    EXPECT_EQ(requested.pasteboard->data(PasteboardType::string), translated.mid(3, 14).toUtf8());
    view.setString(translated + QStringLiteral(" stale"));
    view.setSelectedRange({0, 2});
    const qint64 before = requested.pasteboard->changeCount();
    view.copySelection();
    EXPECT_EQ(requested.pasteboard->changeCount(), before);

    // After a source edit neither copy path writes.
    view.setString(translated);
    view.setSelectedRange({0, 2});
    state.updateSource(source + QStringLiteral(" edited"), true);
    state.copyResult();
    view.copySelection();
    EXPECT_EQ(requested.pasteboard->changeCount(), before);
    EXPECT_TRUE(view.string().isEmpty());
    EXPECT_FALSE(view.isSelectable());
}

TEST(SystemTranslationOperation, EveryAnswerMapsToItsStatusAndOnlyAGoodOneToAResult) {
    const auto fails = [](TranslationFailure failure) {
        return [failure] { return TranslateResult(vistrel::failure(failure)); };
    };
    const auto answers = [](TranslationResponse answer) {
        return [answer] { return TranslateResult(answer); };
    };
    const QString en = QStringLiteral("en");
    const QString ko = QStringLiteral("ko");
    const struct {
        const char* name;
        AvailabilityResult availability;
        std::function<TranslateResult()> translate;
        int translateCalls;
        std::optional<QString> statusWhenTranslating;
        std::optional<QString> status;
        std::optional<QString> detail;
        bool result;
    } cases[] = {
        {"installed", TranslationAvailability::installed, answers(response(en, ko)), 1,
         L10n::translationTranslating(), std::nullopt, std::nullopt, true},
        {"supported", TranslationAvailability::supported, answers(response(en, ko)), 1,
         L10n::translationPreparing(), std::nullopt, std::nullopt, true},
        {"unidentified",
         failure(TranslationFailure::error(TranslationError::unableToIdentifyLanguage)),
         answers(response(en, ko)), 1, L10n::translationPreparing(), std::nullopt, std::nullopt,
         true},
        {"no source language named", TranslationAvailability::installed,
         answers(response(std::nullopt, ko)), 1, L10n::translationTranslating(), std::nullopt,
         std::nullopt, true},
        {"unsupported", TranslationAvailability::unsupported, answers(response(en, ko)), 0,
         std::nullopt, L10n::translationUnsupported(), std::nullopt, false},
        {"availability failed",
         failure(TranslationFailure::error(TranslationError::internalError, "down")),
         answers(response(en, ko)), 0, std::nullopt, L10n::translationFailed(), "down", false},
        {"same language", TranslationAvailability::installed, answers(response(ko, ko)), 1,
         L10n::translationTranslating(), L10n::translationSameLanguage(), std::nullopt, false},
        {"other target", TranslationAvailability::installed, answers(response(en, en)), 1,
         L10n::translationTranslating(), L10n::translationFailed(), std::nullopt, false},
        {"no target", TranslationAvailability::installed, answers(response(en, std::nullopt)), 1,
         L10n::translationTranslating(), L10n::translationFailed(), std::nullopt, false},
        {"other source text", TranslationAvailability::installed,
         answers(response(en, ko, QStringLiteral("Wrong source"))), 1,
         L10n::translationTranslating(), L10n::translationFailed(), std::nullopt, false},
        {"blank translation", TranslationAvailability::installed,
         answers(response(en, ko, source, QStringLiteral("   \n\u3000"))), 1,
         L10n::translationTranslating(), L10n::translationFailed(), std::nullopt, false},
        {"user cancelled", TranslationAvailability::installed,
         fails(TranslationFailure::system(TranslationFailure::systemDomain, 3072,
                                          QStringLiteral("Cancelled by the user"))),
         1, L10n::translationTranslating(), L10n::translationCancelled(),
         QStringLiteral("Cancelled by the user"), false},
        {"other system error", TranslationAvailability::installed,
         fails(TranslationFailure::system(TranslationFailure::systemDomain, 4, "gone")), 1,
         L10n::translationTranslating(), L10n::translationFailed(), "gone", false},
        {"nothing to translate", TranslationAvailability::installed,
         fails(TranslationFailure::error(TranslationError::nothingToTranslate, "empty")), 1,
         L10n::translationTranslating(), L10n::translationNoSource(), "empty", false},
        {"unsupported pairing", TranslationAvailability::installed,
         fails(TranslationFailure::error(TranslationError::unsupportedLanguagePairing, "pair")), 1,
         L10n::translationTranslating(), L10n::translationUnsupported(), "pair", false},
        // Told apart only by the availability: from the translation it is a failure.
        {"unidentified by the translation", TranslationAvailability::installed,
         fails(TranslationFailure::error(TranslationError::unableToIdentifyLanguage, "which")), 1,
         L10n::translationTranslating(), L10n::translationFailed(), "which", false},
        {"already cancelled", TranslationAvailability::installed,
         fails(TranslationFailure::error(TranslationError::alreadyCancelled)), 1,
         L10n::translationTranslating(), L10n::translationCancelled(), std::nullopt, false},
        {"thrown error", TranslationAvailability::installed,
         []() -> TranslateResult { throw std::runtime_error("boom"); }, 1,
         L10n::translationTranslating(), L10n::translationFailed(), "boom", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Requested requested;
        requested.perform(c.availability, c.translate);
        const SystemTranslationState& state = requested.state;
        EXPECT_EQ(requested.translateCalls, c.translateCalls);
        EXPECT_EQ(requested.statusWhenTranslating, c.statusWhenTranslating);
        EXPECT_EQ(state.status(), c.status);
        EXPECT_EQ(state.statusDetail(), c.detail);
        EXPECT_EQ(state.result().has_value(), c.result);
        EXPECT_EQ(state.canCopyResult(), c.result);
        EXPECT_FALSE(state.request());
        if (c.result) {
            EXPECT_EQ(state.result()->text, translated);
            EXPECT_EQ(state.result()->source.text(), source);
        }
    }
}

TEST(SystemTranslationOperation, TheProductionServiceEndsInUnsupportedAndNeverTranslates) {
    SystemTranslationState state;
    state.updateSource(source, true);
    state.begin();
    ASSERT_TRUE(state.request());
    runUntilComplete(
        state.translate(*state.request(), std::make_shared<UnavailableTranslationService>()));
    EXPECT_EQ(state.status(), L10n::translationUnsupported());
    EXPECT_FALSE(state.request());
    EXPECT_FALSE(state.result());
}

TEST(SystemTranslationOperation, ALateAnswerOrAnotherIdChangesNothing) {
    Requested requested;
    SystemTranslationState& state = requested.state;
    const SystemTranslationRequest first = *state.request();
    ParkedContinuation<TranslateResult> held;
    TaskScope scope(MainExecutor::shared());
    const TaskHandle<void> late = scope.spawn(state.perform(
        first, [] { return answer(TranslationAvailability::installed); },
        [held]() -> Task<TranslateResult> { co_return co_await held; }));
    runUntil([&] { return held.isParked(); });

    // A second request overtakes the first: its finish and its answer are both dropped.
    state.begin();
    const SystemTranslationRequest second = *state.request();
    EXPECT_NE(second.id, first.id);
    state.finish(first, L10n::translationFailed(), QStringLiteral("stale"));
    SystemTranslationRequest sameTextOtherId = second;
    sameTextOtherId.id = QUuid::createUuid();
    state.finish(sameTextOtherId, L10n::translationFailed(), QStringLiteral("stale"));
    EXPECT_EQ(state.status(), L10n::translationPreparing());
    EXPECT_EQ(state.request(), second);
    held.resume(TranslateResult(response(QStringLiteral("en"), QStringLiteral("ko"))));
    runUntil([&] { return late.isFinished(); });
    EXPECT_FALSE(state.result());
    EXPECT_EQ(state.request(), second);
    EXPECT_EQ(state.statusDetail(), std::nullopt);

    runUntilComplete(state.perform(
        second, [] { return answer(TranslationAvailability::installed); },
        [] { return respond(response(QStringLiteral("en"), QStringLiteral("ko"))); }));
    EXPECT_TRUE(state.canCopyResult());
}

TEST(SystemTranslationState, ExplicitRequestsOnlyAndOnlyForATranslatableSource) {
    SystemTranslationState state;
    state.updateSource(source, true);
    state.selectTarget(TranslationTarget::english);
    state.selectTarget(TranslationTarget::korean);
    EXPECT_FALSE(state.request());
    EXPECT_FALSE(state.status());
    EXPECT_FALSE(state.hasRequested());

    state.updateSource(source, false);
    state.begin();
    EXPECT_FALSE(state.request());
    EXPECT_EQ(state.status(), L10n::translationSourceUnavailable());
    state.updateSource(QStringLiteral("  \n\r\n\t\u2028"), true);
    state.begin();
    EXPECT_FALSE(state.request());
    EXPECT_EQ(state.status(), L10n::translationNoSource());

    // The same text and validity keep the request; another validity discards it.
    state.updateSource(source, true);
    state.begin();
    const std::optional<SystemTranslationRequest> request = state.request();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->text, source);
    EXPECT_EQ(request->target, TranslationTarget::korean);
    state.updateSource(source, true);
    EXPECT_EQ(state.request(), request);
    state.updateSource(source, false);
    EXPECT_FALSE(state.request());
    EXPECT_EQ(state.status(), L10n::translationSourceUnavailable());

    // A closed panel and a synthetic one start nothing, not even the title's "again".
    state.close();
    state.begin();
    EXPECT_FALSE(state.hasRequested());
    EXPECT_FALSE(state.request());
    state.configureOffscreenPreview(TextPreviewFixture::original, source, translated);
    state.begin();
    EXPECT_FALSE(state.hasRequested());
    EXPECT_FALSE(state.request());
}

// Answers a fixed hypothesis and keeps the text it was given.
class FixedRecognizer final : public LanguageRecognizer {
public:
    explicit FixedRecognizer(std::optional<LanguageHypothesis> answer)
        : m_answer(std::move(answer)) {}

    std::optional<LanguageHypothesis> dominantLanguage(QStringView text) const override {
        m_read = text.toString();
        return m_answer;
    }
    const QString& read() const { return m_read; }

private:
    std::optional<LanguageHypothesis> m_answer;
    mutable QString m_read;
};

TEST(SystemTranslationUnsupportedMessage, SaysSameLanguageOnlyForTheTargetAtNinetyPercent) {
    SystemTranslationState state;
    const auto request = [](QString text, TranslationTarget target) {
        return SystemTranslationRequest{QUuid::createUuid(), std::move(text), target};
    };
    EXPECT_EQ(state.unsupportedMessage(request(source, TranslationTarget::korean)),
              L10n::translationUnsupported());
    EXPECT_EQ(state.unsupportedMessage(request(source, TranslationTarget::english)),
              L10n::translationSameLanguage());
    EXPECT_EQ(state.unsupportedMessage(
                  request(QString::fromUtf8("Le chat dort sur le canapé et la maison est calme."),
                          TranslationTarget::english)),
              L10n::translationUnsupported());
    EXPECT_EQ(state.unsupportedMessage(request(QString::fromUtf8("영수증이 발행되었습니다."),
                                               TranslationTarget::korean)),
              L10n::translationSameLanguage());

    const struct {
        std::optional<LanguageHypothesis> hypothesis;
        const QString& expected;
    } cases[] = {
        {LanguageHypothesis{QStringLiteral("en"), 0.89}, L10n::translationUnsupported()},
        {LanguageHypothesis{QStringLiteral("en"), 0.9}, L10n::translationSameLanguage()},
        {LanguageHypothesis{QStringLiteral("ko"), 1.0}, L10n::translationUnsupported()},
        {std::nullopt, L10n::translationUnsupported()},
    };
    for (const auto& c : cases) {
        const SystemTranslationState injected(std::make_shared<FixedRecognizer>(c.hypothesis));
        EXPECT_EQ(injected.unsupportedMessage(request(source, TranslationTarget::english)),
                  c.expected);
    }
}

TEST(SystemTranslationUnsupportedMessage, OnlyTheFirst4096CharactersAreRead) {
    const auto recognizer = std::make_shared<FixedRecognizer>(std::nullopt);
    const SystemTranslationState state(recognizer);
    QString text;
    for (int index = 0; index < 5000; ++index)
        text += index % 2 ? emoji : QStringLiteral("e\u0301");
    (void)state.unsupportedMessage(
        SystemTranslationRequest{QUuid::createUuid(), text, TranslationTarget::english});
    EXPECT_EQ(UnicodeText::graphemeCount(recognizer->read()), 4096);
    EXPECT_TRUE(text.startsWith(recognizer->read()));
    EXPECT_EQ(recognizer->read().size(), 2048 * 2 + 2048 * emoji.size());
}

} // namespace
} // namespace vistrel
