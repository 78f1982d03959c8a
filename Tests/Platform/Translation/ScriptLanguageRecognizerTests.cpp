#include "Platform/Translation/ScriptLanguageRecognizer.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(ScriptLanguageRecognizer, TellsEnglishAndKoreanApartAndNeverTakesOtherLatinForEnglish) {
    const struct {
        const char* text;
        std::optional<QString> language;
        double atLeast;
    } cases[] = {
        {"An English source, including 100% %@ and 한글.", QStringLiteral("en"), 0.9},
        {"The invoice is paid and the receipt was sent to you.", QStringLiteral("en"), 1.0},
        {"영수증이 발행되었습니다. 감사합니다.", QStringLiteral("ko"), 1.0},
        {"번역 결과와 함께 보낸 memo", QStringLiteral("ko"), 0.6},
        // French, German and Spanish share no function word with the English list.
        {"Le chat dort sur le canapé et la maison est calme.", std::nullopt, 0},
        {"Die Rechnung ist bezahlt und wir danken Ihnen.", std::nullopt, 0},
        {"La factura está pagada y gracias por su compra.", std::nullopt, 0},
        // Words without one English function word prove nothing.
        {"Invoice 2026 Total 42 EUR", std::nullopt, 0},
        {"Привет, как дела?", std::nullopt, 0},
        {"100% %@ 42", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    const ScriptLanguageRecognizer recognizer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<LanguageHypothesis> dominant =
            recognizer.dominantLanguage(QString::fromUtf8(c.text));
        ASSERT_EQ(dominant.has_value(), c.language.has_value());
        if (!dominant)
            continue;
        EXPECT_EQ(dominant->language, *c.language);
        EXPECT_GE(dominant->probability, c.atLeast);
        EXPECT_LE(dominant->probability, 1.0);
    }
}

TEST(ScriptLanguageRecognizer, AccentsWrittenAsCombiningMarksStayInsideTheirWord) {
    // "the" followed by a combining acute would read as "the" only if the mark split the word.
    const ScriptLanguageRecognizer recognizer;
    EXPECT_EQ(recognizer.dominantLanguage(QStringLiteral("the\u0301 chat noir")), std::nullopt);
    EXPECT_EQ(recognizer.dominantLanguage(QStringLiteral("the cafe\u0301 is open"))->language,
              QStringLiteral("en"));
}

} // namespace
} // namespace vistrel
