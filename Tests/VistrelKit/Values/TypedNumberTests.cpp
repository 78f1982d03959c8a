#include "VistrelKit/Values/TypedNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace vistrel {
namespace {

TEST(TypedNumber, ReadsWholeDecimalTextOnly) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.4", 0.4},    {"17", 17},   {"-5", -5},   {"+2.5", 2.5},    {"1e0", 1},
        {"1E-05", 1e-5}, {".5", 0.5},  {"12.", 12},  {"", {}},         {" 0.4", {}},
        {"0.4 ", {}},    {"12,6", {}}, {"0x10", {}}, {"1.5px", {}},    {"--1", {}},
        {"+-1", {}},     {"+", {}},    {"1e", {}},   {"\xd9\xa1", {}}, // Arabic-Indic digit one
    };
    for (const auto& c : cases) {
        const auto parsed = TypedNumber::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed, c.value) << c.text;
    }
}

TEST(TypedNumber, InfinityAndNaNParseForTheRangeRuleToRefuse) {
    EXPECT_TRUE(std::isinf(*TypedNumber::parse(u"inf")));
    EXPECT_TRUE(std::isnan(*TypedNumber::parse(u"nan")));
}

TEST(TypedNumber, FormatsLikePercentG) {
    EXPECT_EQ(TypedNumber::formatted(0.32), "0.32");
    EXPECT_EQ(TypedNumber::formatted(1024), "1024");
    EXPECT_EQ(TypedNumber::formatted(0.00001), "1e-05");
    EXPECT_EQ(TypedNumber::formatted(17), "17");
    EXPECT_EQ(TypedNumber::formatted(1000000), "1e+06");
}

// The application takes LC_NUMERIC from the user's locale; a German one writes "0,25" with
// the C library's "%g", which the field would then refuse.
TEST(TypedNumber, FormatsAndParsesAlikeUnderAGermanLocale) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (locales-all)";
    const QString shown = TypedNumber::formatted(0.25);
    const std::optional<double> typed = TypedNumber::parse(shown);
    const QString large = TypedNumber::formatted(1234.5);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(shown, "0.25");
    EXPECT_EQ(typed, 0.25);
    EXPECT_EQ(large, "1234.5");
}

} // namespace
} // namespace vistrel
