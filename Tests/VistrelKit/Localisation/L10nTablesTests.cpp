#include "VistrelKit/Localisation/L10n.h"

#include "VistrelKit/Localisation/PlaceholderFormatter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>
#include <set>

namespace vistrel {
namespace {

struct TableEntry {
    QString key;
    QString text;
};

// The shipped table of one language, entries in file order, duplicates kept.
std::vector<TableEntry> shippedTable(const QString& language) {
    QFile file(QDir(L10n::resourceBundleURL().toLocalFile())
                   .filePath(language + ".lproj/Localizable.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::vector<TableEntry> entries;
    QString key;
    const auto collect = [&](int depth, nlohmann::json::parse_event_t event,
                             nlohmann::json& value) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key)
            key = QString::fromStdString(value.get<std::string>());
        if (depth == 1 && event == nlohmann::json::parse_event_t::value) {
            EXPECT_TRUE(value.is_string()) << key.toStdString();
            entries.push_back({key, value.is_string()
                                        ? QString::fromStdString(value.get<std::string>())
                                        : QString()});
        }
        return true;
    };
    const auto table = nlohmann::json::parse(file.readAll().toStdString(), collect);
    EXPECT_TRUE(table.is_object());
    return entries;
}

bool containsHangul(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= u'\uAC00' && c <= u'\uD7A3'; });
}

class L10nTables : public testing::TestWithParam<const char*> {};

TEST_P(L10nTables, HoldEveryKeyOnceInCatalogueOrder) {
    const auto entries = shippedTable(GetParam());

    std::vector<QString> keys;
    for (const auto& entry : entries)
        keys.push_back(entry.key);
    std::vector<QString> catalogue;
    for (const L10nKey key : allKeys())
        catalogue.push_back(rawValue(key));
    EXPECT_EQ(keys, catalogue);
}

TEST_P(L10nTables, EveryTextTakesExactlyItsKeysValues) {
    for (const auto& entry : shippedTable(GetParam())) {
        SCOPED_TRACE(entry.key.toStdString() + ": " + entry.text.toStdString());
        const auto key = keyFromRawValue(entry.key);
        ASSERT_TRUE(key);
        EXPECT_FALSE(entry.text.trimmed().isEmpty());

        auto indices = PlaceholderFormatter::placeholderIndices(entry.text);
        std::sort(indices.begin(), indices.end());
        std::vector<qsizetype> eachValueOnce(std::size_t(argumentCount(*key)));
        std::iota(eachValueOnce.begin(), eachValueOnce.end(), 0);
        EXPECT_EQ(indices, eachValueOnce);
    }
}

TEST_P(L10nTables, ChordsAreShownTheLinuxWay) {
    for (const auto& entry : shippedTable(GetParam())) {
        SCOPED_TRACE(entry.key.toStdString() + ": " + entry.text.toStdString());
        for (const char16_t* glyph : {u"⌘", u"⌥", u"⇧", u"⌃"})
            EXPECT_FALSE(entry.text.contains(QStringView(glyph)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, L10nTables, testing::Values("en", "ko"));

// Only key names and units stay in Latin letters in a Korean text without Hangul.
TEST(KoreanL10nTable, TextsAreKorean) {
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    const std::set<QString> keptInLatin{"Esc", "Space", "Enter", "fps"};
    for (const auto& entry : shippedTable("ko")) {
        SCOPED_TRACE(entry.key.toStdString() + ": " + entry.text.toStdString());
        if (containsHangul(entry.text))
            continue;
        for (const auto& word : latinWord.globalMatch(entry.text))
            EXPECT_TRUE(keptInLatin.contains(word.captured())) << word.captured().toStdString();
    }
}

// A help text tells of the same keys in both languages, so neither leaves out a way to act.
TEST(L10nTablesAlike, HelpTextsNameTheSameKeys) {
    const std::vector<TableEntry> english = shippedTable("en");
    const std::vector<TableEntry> korean = shippedTable("ko");
    ASSERT_EQ(english.size(), korean.size());
    for (std::size_t index = 0; index < english.size(); ++index) {
        SCOPED_TRACE(english[index].key.toStdString() + ": " + english[index].text.toStdString() +
                     " / " + korean[index].text.toStdString());
        for (const char* keyName : {"Esc", "Ctrl", "Space", "Shift", "Tab"})
            EXPECT_EQ(english[index].text.contains(QLatin1String(keyName)),
                      korean[index].text.contains(QLatin1String(keyName)))
                << keyName;
    }
}

} // namespace
} // namespace vistrel
