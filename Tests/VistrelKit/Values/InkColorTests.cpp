#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/InkColor.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

TEST(InkColorTests, ReadsSixHexDigitsWithOptionalSignAndSurroundingWhiteSpace) {
    const InkColor orange{1.0, 128 / 255.0, 0.0};
    for (const QStringView text : {u"#ff8000", u"FF8000", u" #FF8000\n", u"\t#Ff8000\u2003"}) {
        SCOPED_TRACE(text.toString().toStdString());
        const auto ink = InkColor::fromHexRGB(text);
        ASSERT_TRUE(ink.has_value());
        EXPECT_EQ(*ink, orange);
        EXPECT_EQ(ink->hexRGB(), "#FF8000");
    }
}

TEST(InkColorTests, RefusesEveryOtherText) {
    const QStringView texts[] = {
        u"#FFF",
        u"#FF8000AA",
        u"##FF8000",
        u"# FF8000",
        u"+F8000",
        u"0xFF8000",
        u"FF 8000",
        u"#FF800G",
        u"",
        u"#",
        u"\u00e9\u00e9\u00e9",                   // 6 UTF-8 bytes
        u"\uff26\uff26\uff18\uff10\uff10\uff10", // full-width digits
    };
    for (const QStringView text : texts) {
        SCOPED_TRACE(text.toString().toStdString());
        EXPECT_FALSE(InkColor::fromHexRGB(text).has_value());
    }
}

TEST(InkColorTests, WritesClampedChannelsRoundingHalvesAwayFromZero) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        InkColor ink;
        const char* expected;
    } cases[] = {
        {{1.2, -0.3, nan}, "#FF0000"},
        {{0.5, 0.5, 0.5}, "#808080"}, // 127.5 rounds up to 128
        {{infinity, -infinity, -0.0}, "#000000"},
        {{0.5 / 255, 1.49 / 255, 254.5 / 255}, "#0101FF"},
        {{0, 1, 0.2}, "#00FF33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.ink.hexRGB(), QString::fromLatin1(c.expected));
    }
}

TEST(InkColorTests, EveryMultipleOf1Over255SurvivesTheTextForm) {
    for (int level = 0; level <= 255; ++level) {
        const InkColor ink{level / 255.0, (255 - level) / 255.0, (level * 7 % 256) / 255.0};
        EXPECT_EQ(InkColor::fromHexRGB(ink.hexRGB()), ink) << level;
    }
}

TEST(InkColorTests, JsonNeedsAllThreeComponentsAndKeepsOutOfRangeValues) {
    const InkColor ink{1.5, -2, 5e-324};
    EXPECT_EQ(InkColor::fromJson(OrderedJson::parse(ink.toJson().dump())), ink);
    EXPECT_THROW(InkColor::fromJson(OrderedJson::parse(R"({"red":1,"green":1})")), JsonDecodeError);
    EXPECT_THROW(InkColor::fromJson(OrderedJson::parse(R"({"red":1,"green":1,"blue":"1"})")),
                 JsonDecodeError);
}

TEST(InkColorTests, QtColorKeepsTheComponentsUnclamped) {
    const QColor color = InkColor{1.5, 0.25, -0.5}.toQColor();
    EXPECT_FLOAT_EQ(color.redF(), 1.5f);
    EXPECT_FLOAT_EQ(color.greenF(), 0.25f);
    EXPECT_FLOAT_EQ(color.blueF(), -0.5f);
    EXPECT_FLOAT_EQ(color.alphaF(), 1.0f);
}

} // namespace
} // namespace vistrel
