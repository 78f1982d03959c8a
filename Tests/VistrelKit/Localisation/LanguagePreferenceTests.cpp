#include "VistrelKit/Localisation/LanguagePreference.h"

#include <gtest/gtest.h>

#include <utility>

namespace vistrel {
namespace {

QProcessEnvironment environment(std::initializer_list<std::pair<QString, QString>> variables) {
    QProcessEnvironment result;
    for (const auto& [name, value] : variables)
        result.insert(name, value);
    return result;
}

TEST(LanguagePreference, PreferencesFollowTheLocaleVariables) {
    const struct {
        const char* label;
        QProcessEnvironment environment;
        QStringList expected;
    } cases[] = {
        {"nothing set", environment({}), {}},
        {"LANG", environment({{"LANG", "ko_KR.UTF-8"}}), {"ko_KR.UTF-8"}},
        {"LC_MESSAGES over LANG",
         environment({{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ko_KR.UTF-8"}}),
         {"ko_KR.UTF-8"}},
        {"LC_ALL over LC_MESSAGES",
         environment({{"LC_ALL", "ko_KR.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}),
         {"ko_KR.UTF-8"}},
        {"LANGUAGE list first",
         environment({{"LANGUAGE", "fr:ko"}, {"LANG", "en_US.UTF-8"}}),
         {"fr", "ko", "en_US.UTF-8"}},
        {"C locale names no language", environment({{"LC_ALL", "C"}, {"LANG", "ko_KR.UTF-8"}}), {}},
        {"C.UTF-8 and POSIX name none",
         environment({{"LANGUAGE", "C.UTF-8::POSIX"}, {"LANG", "C.UTF-8"}}),
         {}},
        {"empty LC_ALL is unset", environment({{"LC_ALL", ""}, {"LANG", "ko_KR"}}), {"ko_KR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LanguagePreference::fromEnvironment(c.environment), c.expected);
    }
}

TEST(LanguagePreference, BestMatchComparesLanguageCodes) {
    const QStringList available{"en", "ko"};
    const struct {
        QStringList preferences;
        std::optional<QString> expected;
    } cases[] = {
        {{"ko"}, "ko"},
        {{"ko_KR.UTF-8"}, "ko"},
        {{"ko-KR"}, "ko"},
        {{"ko_KR@euro"}, "ko"},
        {{"KO_kr"}, "ko"},
        {{"en_GB.UTF-8"}, "en"},
        {{"fr_FR", "ko_KR"}, "ko"},
        {{"ko", "en"}, "ko"},
        {{"fr", "de"}, std::nullopt},
        {{"kor"}, std::nullopt},
        {{""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferences.join(u',').toStdString());
        EXPECT_EQ(LanguagePreference::bestMatch(c.preferences, available), c.expected);
    }
}

} // namespace
} // namespace vistrel
