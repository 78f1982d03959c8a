#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Foundation/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(AnnotationAppearanceTests, ValidatedRefusesEveryNumberOutOfRangeWithoutClamping) {
    const struct {
        const char* name;
        void (*change)(AnnotationAppearance&);
        bool valid;
    } cases[] = {
        {"defaults", [](AnnotationAppearance&) {}, true},
        {"number 3999", [](AnnotationAppearance& a) { a.numberValue = 3999; }, true},
        {"number 4000", [](AnnotationAppearance& a) { a.numberValue = 4000; }, false},
        {"number 0", [](AnnotationAppearance& a) { a.numberValue = 0; }, false},
        {"magnification 1", [](AnnotationAppearance& a) { a.magnification = 1; }, true},
        {"magnification 32", [](AnnotationAppearance& a) { a.magnification = 32; }, true},
        {"magnification 0.99", [](AnnotationAppearance& a) { a.magnification = 0.99; }, false},
        {"magnification 32.5", [](AnnotationAppearance& a) { a.magnification = 32.5; }, false},
        {"shadow angle -360", [](AnnotationAppearance& a) { a.shadow.angle = -360; }, true},
        {"shadow angle 360.5", [](AnnotationAppearance& a) { a.shadow.angle = 360.5; }, false},
        {"disabled shadow blur 300", [](AnnotationAppearance& a) { a.shadow.blur = 300; }, false},
        {"shadow colour above 1", [](AnnotationAppearance& a) { a.shadow.color.blue = 1.01; },
         false},
        {"unused background padding 2000",
         [](AnnotationAppearance& a) { a.textBackground.padding = 2000; }, false},
        {"background glyph stroke 1024",
         [](AnnotationAppearance& a) { a.textBackground.glyphStrokeWidth = 1024; }, true},
        {"secondary green 1.0000001",
         [](AnnotationAppearance& a) {
             a.secondaryColor = InkColor{0, 1.0000001, 0};
         },
         false},
        {"secondary colour in range",
         [](AnnotationAppearance& a) {
             a.secondaryColor = InkColor{0, 1, 0};
         },
         true},
        {"pen smoothing 1", [](AnnotationAppearance& a) { a.penSmoothing = 1; }, true},
        {"pen smoothing 1.5", [](AnnotationAppearance& a) { a.penSmoothing = 1.5; }, false},
        {"pen smoothing NaN", [](AnnotationAppearance& a) { a.penSmoothing = nan; }, false},
        {"corner radius NaN", [](AnnotationAppearance& a) { a.cornerRadius = nan; }, false},
        {"blur radius infinite",
         [](AnnotationAppearance& a) { a.blurRadius = std::numeric_limits<double>::infinity(); },
         false},
        {"fill opacity -0.01", [](AnnotationAppearance& a) { a.fillOpacity = -0.01; }, false},
        {"spotlight opacity NaN", [](AnnotationAppearance& a) { a.spotlightOpacity = nan; }, false},
        {"256 letters", [](AnnotationAppearance& a) { a.fontName = QString(256, u'x'); }, true},
        {"257 letters", [](AnnotationAppearance& a) { a.fontName = QString(257, u'x'); }, false},
        {"256 multi-byte letters",
         [](AnnotationAppearance& a) { a.fontName = QString(256, QChar(0xD55C)); }, true},
        {"256 letters with combining marks",
         [](AnnotationAppearance& a) { a.fontName = QString::fromUtf16(u"e\u0301").repeated(256); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationAppearance appearance;
        c.change(appearance);
        const auto checked = appearance.validated();
        EXPECT_EQ(checked.hasValue(), c.valid);
        if (checked) {
            EXPECT_EQ(*checked, appearance);
        } else {
            EXPECT_EQ(checked.error(), DocumentFailure::invalid);
        }
    }
}

TEST(AnnotationAppearanceTests, FormattedNumberWritesEachFormat) {
    const struct {
        std::int64_t value;
        NumberFormat format;
        const char* expected;
    } cases[] = {
        {1, NumberFormat::upperAlpha, "A"},      {26, NumberFormat::upperAlpha, "Z"},
        {27, NumberFormat::upperAlpha, "AA"},    {28, NumberFormat::upperAlpha, "AB"},
        {52, NumberFormat::upperAlpha, "AZ"},    {53, NumberFormat::upperAlpha, "BA"},
        {702, NumberFormat::upperAlpha, "ZZ"},   {703, NumberFormat::lowerAlpha, "aaa"},
        {3999, NumberFormat::upperAlpha, "EWU"}, {4, NumberFormat::roman, "IV"},
        {1994, NumberFormat::roman, "MCMXCIV"},  {3999, NumberFormat::roman, "MMMCMXCIX"},
        {42, NumberFormat::decimal, "42"},       {4000, NumberFormat::roman, "4000"},
        {0, NumberFormat::upperAlpha, "0"},      {-3, NumberFormat::lowerAlpha, "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        AnnotationAppearance appearance;
        appearance.numberValue = c.value;
        appearance.numberFormat = c.format;
        EXPECT_EQ(appearance.formattedNumber(), QString::fromLatin1(c.expected));
    }
}

TEST(AnnotationAppearanceTests, DefaultJsonLeavesOutOnlyTheTwoOptionalKeys) {
    const OrderedJson json = AnnotationAppearance().toJson();
    EXPECT_FALSE(json.contains("secondaryColor"));
    EXPECT_FALSE(json.contains("penSmoothing"));
    EXPECT_EQ(json.size(), 16u);
    EXPECT_EQ(json["dash"], "solid");
    EXPECT_EQ(json["textBackground"]["style"], "none");
    EXPECT_EQ(AnnotationAppearance::fromJson(json), AnnotationAppearance());
}

TEST(AnnotationAppearanceTests, EveryFieldSurvivesTheJsonForm) {
    AnnotationAppearance appearance;
    appearance.dash = StrokeDash::dashed;
    appearance.arrowHead = ArrowHead::sharp;
    appearance.secondaryColor = InkColor{0.1, 0.2, 0.3};
    appearance.cornerRadius = 7.5;
    appearance.fillOpacity = 0.25;
    appearance.shadow = {true, InkColor{0.5, 0.5, 0.5}, 0.1, 3, 4, -45};
    appearance.fontName = QStringLiteral("Noto Sans CJK KR");
    appearance.textAlignment = TextAlignment::center;
    appearance.autoWidth = true;
    appearance.textBackground.style = TextBackgroundStyle::solidOutline;
    appearance.textBackground.padding = 9;
    appearance.highlightStyle = HighlightStyle::stroke;
    appearance.numberValue = 12;
    appearance.numberFormat = NumberFormat::roman;
    appearance.badgeShape = BadgeShape::square;
    appearance.magnification = 3;
    appearance.blurRadius = 20;
    appearance.spotlightOpacity = 0.4;
    appearance.penSmoothing = 0.5;
    EXPECT_EQ(AnnotationAppearance::fromJson(OrderedJson::parse(appearance.toJson().dump())),
              appearance);
}

TEST(AnnotationAppearanceTests, DecodingNeedsEveryKeyButTheTwoOptionalOnes) {
    const OrderedJson base = AnnotationAppearance().toJson();
    for (const auto& [key, value] : base.items()) {
        SCOPED_TRACE(key);
        OrderedJson json = base;
        json.erase(key);
        EXPECT_THROW(AnnotationAppearance::fromJson(json), JsonDecodeError);
    }
    const struct {
        const char* name;
        void (*change)(OrderedJson&);
    } cases[] = {
        {"Dashed with a capital", [](OrderedJson& j) { j["dash"] = "Dashed"; }},
        {"shadow without angle", [](OrderedJson& j) { j["shadow"].erase("angle"); }},
        {"background without padding",
         [](OrderedJson& j) { j["textBackground"].erase("padding"); }},
        {"unknown background style",
         [](OrderedJson& j) { j["textBackground"]["style"] = "shadowed"; }},
        {"fractional number", [](OrderedJson& j) { j["numberValue"] = 1.5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson json = base;
        c.change(json);
        EXPECT_THROW(AnnotationAppearance::fromJson(json), JsonDecodeError);
    }
}

TEST(AnnotationAppearanceTests, FontNamesCompareAsCanonicallyEquivalentText) {
    AnnotationAppearance composed;
    composed.fontName = QString::fromUtf16(u"Caf\u00e9");
    AnnotationAppearance decomposed;
    decomposed.fontName = QString::fromUtf16(u"Cafe\u0301");
    EXPECT_EQ(composed, decomposed);
    decomposed.penSmoothing = 0;
    EXPECT_NE(composed, decomposed);
}

} // namespace
} // namespace vistrel
