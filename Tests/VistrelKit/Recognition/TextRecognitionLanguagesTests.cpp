#include "FakeTextRecognitionEngine.h"

#include "VistrelKit/Recognition/TextRecognitionLanguages.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

QStringList identifiers(const std::vector<TextRecognitionLanguages::Entry>& entries) {
    QStringList list;
    for (const auto& entry : entries)
        list.append(entry.identifier);
    return list;
}

const QLocale english(QLocale::English, QLocale::UnitedStates);

TEST(TextRecognitionLanguagesTests, KoreanAndEnglishLeadAndTheRestSortByName) {
    const TextRecognitionLanguages languages(
        {"fr-FR", "en-US", "", "ko_KR", "de-DE", "ko-KR", "en-US", "ja-JP"}, english);
    EXPECT_EQ(identifiers(languages.preferred), (QStringList{"ko-KR", "en-US"}));
    // French, German, Japanese, Korean.
    EXPECT_EQ(identifiers(languages.remaining), (QStringList{"fr-FR", "de-DE", "ja-JP", "ko_KR"}));
    EXPECT_EQ(languages.preferred.front().name, "Korean (South Korea)");
    EXPECT_EQ(languages.remaining.front().name, "French (France)");
    EXPECT_EQ(identifiers(languages.entries()),
              (QStringList{"ko-KR", "en-US", "fr-FR", "de-DE", "ja-JP", "ko_KR"}));

    const TextRecognitionLanguages withoutEnglish({"ko-KR", "de-DE"}, english);
    EXPECT_EQ(identifiers(withoutEnglish.preferred), QStringList{"ko-KR"});
}

TEST(TextRecognitionLanguagesTests, UnnamedIdentifiersSortByNumberThenIdentifier) {
    const TextRecognitionLanguages languages({"qaa10", "qaa9", "Qaa9", "de-DE"}, english);
    EXPECT_EQ(identifiers(languages.remaining), (QStringList{"de-DE", "Qaa9", "qaa9", "qaa10"}));
    EXPECT_EQ(languages.remaining.back().name, "qaa10");
}

TEST(TextRecognitionLanguagesTests, NamesFollowTheLocale) {
    const TextRecognitionLanguages languages({"ko-KR", "en-US"},
                                             QLocale(QLocale::Korean, QLocale::SouthKorea));
    EXPECT_TRUE(languages.preferred.front().name.startsWith(QStringLiteral("한국어")))
        << languages.preferred.front().name.toStdString();
}

TEST(TextRecognitionLanguagesTests, SavedChoicesResolveToOfferedLanguagesOrFallBack) {
    const TextRecognitionLanguages languages({"en-US", "ko-KR", "de-DE"}, english);
    using Resolution = TextRecognitionLanguages::Resolution;
    const struct {
        std::optional<QString> saved;
        Resolution expected;
    } cases[] = {
        {std::nullopt, {std::nullopt, false}},
        {QString(""), {std::nullopt, false}},
        {QString("de-DE"), {QString("de-DE"), false}},
        {QString("ko-KR"), {QString("ko-KR"), false}},
        {QString("ko_KR"), {std::nullopt, true}},
        {QString("fr-FR"), {std::nullopt, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.value_or("none").toStdString());
        EXPECT_EQ(languages.resolve(c.saved), c.expected);
    }
}

TEST(TextRecognitionLanguagesTests, InstalledLanguagesComeFromTheRecogniser) {
    const auto installed = TextRecognitionLanguages::installed(english);
    ASSERT_TRUE(installed);
    EXPECT_EQ(identifiers(installed->preferred), (QStringList{"ko-KR", "en-US"}));
    EXPECT_FALSE(identifiers(installed->entries()).contains("osd"));

    testing::FakeTextRecognitionEngine engine;
    engine.supported = {"pt-BR"};
    EXPECT_EQ(identifiers(TextRecognitionLanguages::installed(english, engine)->entries()),
              QStringList{"pt-BR"});
}

} // namespace
} // namespace vistrel
