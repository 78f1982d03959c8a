#include "VistrelKit/Localisation/PlaceholderFormatter.h"

#include <gtest/gtest.h>

#include <random>

namespace vistrel {
namespace {

TEST(PlaceholderFormatter, FillsPlaceholders) {
    const struct {
        QString text;
        QStringList values;
        QString expected;
    } cases[] = {
        {"%@ × %@ pixels", {"1280", "720"}, "1280 × 720 pixels"},
        {"%2$@ × %1$@", {"1280", "720"}, "720 × 1280"},
        {"height %2$@, width %1$@, again %2$@", {"4", "3"}, "height 3, width 4, again 3"},
        {"%@%@", {"a", "b"}, "ab"},
        {"100%% of %@", {"it"}, "100% of it"},
        {"%%@ stays", {"x"}, "%@ stays"},
        {"50% off %@", {"now"}, "50% off now"},
        {"ends with %", {}, "ends with %"},
        {"%d and %s are no placeholders", {}, "%d and %s are no placeholders"},
        {"%0$@ names no value", {"a"}, "%0$@ names no value"},
        {"%1$d is no placeholder", {"a"}, "%1$d is no placeholder"},
        {"%@", {"value with %@ and 100% and %1$@"}, "value with %@ and 100% and %1$@"},
        {"%@ only", {"one", "extra", "values"}, "one only"},
        {"한국어 %@개", {"3"}, "한국어 3개"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlaceholderFormatter::format(c.text, c.values), c.expected);
    }
}

TEST(PlaceholderFormatter, PlaceholderWithoutValueKeepsItsText) {
    const struct {
        QString text;
        QStringList values;
        QString expected;
    } cases[] = {
        {"%@ and %@", {"one"}, "one and %@"},
        {"%@", {}, "%@"},
        {"%3$@ of %1$@", {"a", "b"}, "%3$@ of a"},
        {"%99999$@", {"a"}, "%99999$@"},
        {"%123456789012345678901234567890$@", {"a"}, "%123456789012345678901234567890$@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlaceholderFormatter::format(c.text, c.values), c.expected);
    }
}

TEST(PlaceholderFormatter, PlaceholderIndicesNameValuesInTextOrder) {
    using Indices = std::vector<qsizetype>;
    const struct {
        QString text;
        Indices expected;
    } cases[] = {
        {"no placeholders, 100%", {}}, {"%@ × %@", {0, 1}},       {"%2$@ before %1$@", {1, 0}},
        {"%% %@ %%@ %3$@", {0, 2}},    {"%@ %5$@ %@", {0, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlaceholderFormatter::placeholderIndices(c.text), c.expected);
    }
}

// Random texts from the characters that make up placeholders, formatted with fewer, as many or
// more values than they name: every placeholder with a value shows it exactly once, the others
// show themselves, and nothing is read past the values (the sanitizers would say).
TEST(PlaceholderFormatter, RandomTextsNeverReadPastTheValues) {
    const QStringList pieces{"%", "@", "$", "1", "2", "9", "0", "a", " ", "%%", "%@", "%2$@"};
    std::mt19937 random(20240611);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = std::uniform_int_distribution(0, 12)(random);
        for (int i = 0; i < length; ++i)
            text += pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
        QStringList values;
        const int valueCount = std::uniform_int_distribution(0, 3)(random);
        for (int i = 0; i < valueCount; ++i)
            values.append(QStringLiteral("<v%1>").arg(i));

        SCOPED_TRACE(text.toStdString());
        const QString result = PlaceholderFormatter::format(text, values);
        const auto indices = PlaceholderFormatter::placeholderIndices(text);
        for (qsizetype value = 0; value < values.size(); ++value) {
            const auto uses = std::count(indices.begin(), indices.end(), value);
            EXPECT_EQ(result.count(values[value]), uses);
        }
    }
}

} // namespace
} // namespace vistrel
