#include "VistrelKit/Capture/CaptureRegionPreset.h"
#include "VistrelKit/Capture/WindowCaptureOptions.h"
#include "VistrelKit/Foundation/Json.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Kind = CaptureRegionPreset::Kind;

const Rect display(0, 0, 1440, 900);
const PixelSize retina{2880, 1800};

// The selection's size in image pixels of the 2880 x 1800 display.
std::optional<Size> selectedPixels(const CaptureRegionPreset& preset, const Rect& around,
                                   PixelSize image = retina) {
    const auto selection = preset.selection(around, display, image);
    if (!selection)
        return std::nullopt;
    return Size{selection->width() * double(image.width) / display.width(),
                selection->height() * double(image.height) / display.height()};
}

TEST(CaptureRegionPresetTests, RatioTakesTheWholeMultipleThatCoversTheRectangle) {
    const Rect around(520, 300, 400, 300);
    EXPECT_EQ(selectedPixels({Kind::ratio, 16, 9}, around), (Size{1072, 603}));
    EXPECT_EQ(selectedPixels({Kind::ratio, 32, 18}, around), (Size{1072, 603}));
    const auto selection =
        CaptureRegionPreset{Kind::ratio, 16, 9}.selection(around, display, retina);
    EXPECT_EQ(selection, Rect(452, 299, 536, 301.5));
    // An empty rectangle gives the reduced ratio itself.
    EXPECT_EQ(selectedPixels({Kind::ratio, 16, 9}, Rect(700, 400, 0, 0)), (Size{16, 9}));
    // A reduced ratio taller than the image does not fit.
    EXPECT_EQ(selectedPixels({Kind::ratio, 1, 3'000}, around, PixelSize{2880, 2000}), std::nullopt);
}

TEST(CaptureRegionPresetTests, FixedPixelsAreExactAndRefusedWhenLargerThanTheImage) {
    const CaptureRegionPreset fullHD{Kind::fixedPixels, 1920, 1080};
    EXPECT_EQ(selectedPixels(fullHD, Rect(0, 0, 10, 10), PixelSize{1440, 900}), std::nullopt);
    for (const Rect& around : {Rect(0, 0, 0, 0), Rect(100, 100, 1000, 700)})
        EXPECT_EQ(selectedPixels(fullHD, around, PixelSize{3840, 2160}), (Size{1920, 1080}));
}

TEST(CaptureRegionPresetTests, ACornerPressesTheSelectionAgainstIt) {
    const CaptureRegionPreset preset{Kind::fixedPixels, 800, 600};
    EXPECT_EQ(preset.selection(Rect(0, 0, 0, 0), display, retina), Rect(0, 0, 400, 300));
    EXPECT_EQ(preset.selection(Rect(1440, 900, 0, 0), display, retina), Rect(1040, 600, 400, 300));
}

TEST(CaptureRegionPresetTests, UnusableGeometryGivesNoSelection) {
    const CaptureRegionPreset preset{Kind::ratio, 4, 3};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(preset.selection(Rect(nan, 0, 10, 10), display, retina), std::nullopt);
    EXPECT_EQ(preset.selection(Rect(0, 0, 10, 10), Rect(0, 0, 0, 900), retina), std::nullopt);
    EXPECT_EQ(preset.selection(Rect(0, 0, 10, 10), display, PixelSize{40'000, 10}), std::nullopt);
    EXPECT_EQ((CaptureRegionPreset{Kind::previous, 10, 10}).selection(display, display, retina),
              std::nullopt);
}

TEST(CaptureRegionPresetTests, SizeRuleHoldsForEveryKind) {
    struct Case {
        CaptureRegionPreset preset;
        bool valid;
    };
    for (const Case& c :
         {Case{{Kind::fixedPixels, 8'000, 8'000}, true},
          Case{{Kind::fixedPixels, 8'000, 8'001}, false}, Case{{Kind::ratio, 32'769, 1}, false},
          Case{{Kind::ratio, 0, 9}, false}, Case{{Kind::previous, 0, 1}, false},
          Case{{Kind::previous, 1, 1}, true}}) {
        const auto checked = c.preset.validated();
        EXPECT_EQ(bool(checked), c.valid) << c.preset.width << "x" << c.preset.height;
        if (!checked) {
            EXPECT_EQ(checked.error(), DocumentFailure::invalid);
        }
    }
}

TEST(CaptureRegionPresetTests, JsonNeedsEveryKeyButDoesNotValidate) {
    const CaptureRegionPreset wide{Kind::ratio, 16, 9};
    EXPECT_EQ(JsonText::serialize(wide.toJson()).value(),
              QByteArray(R"({"kind":"ratio","width":16,"height":9})"));
    const auto decode = [](const char* text) {
        return decodeJson(
            [&] { return CaptureRegionPreset::fromJson(*JsonText::parseOrdered(text)); });
    };
    EXPECT_EQ(decode(R"({"height":9,"kind":"ratio","width":16})").value(), wide);
    EXPECT_FALSE(decode(R"({"kind":"ratio","width":16})"));
    EXPECT_FALSE(decode(R"({"kind":"square","width":16,"height":9})"));
    EXPECT_EQ(decode(R"({"kind":"fixedPixels","width":0,"height":9})").value().width, 0);
}

TEST(WindowCaptureOptionsTests, TrimmingOnlyOverTransparency) {
    WindowCaptureOptions options;
    options.trimTransparentEdges = true;
    EXPECT_TRUE(options.validated());
    for (const auto background :
         {WindowCaptureOptions::Background::white, WindowCaptureOptions::Background::black}) {
        options.background = background;
        EXPECT_EQ(options.validated().error(), DocumentFailure::invalid);
    }
}

TEST(WindowCaptureOptionsTests, ForCaptureTurnsOnlyTheShadowOff) {
    WindowCaptureOptions expected;
    expected.includesShadow = false;
    EXPECT_EQ(WindowCaptureOptions().forCapture(true), expected);
    EXPECT_EQ(WindowCaptureOptions().forCapture(false), WindowCaptureOptions());
}

TEST(WindowCaptureOptionsTests, JsonRoundTripsAndRefusesUnknownBackgrounds) {
    WindowCaptureOptions options;
    options.includesCursor = true;
    options.background = WindowCaptureOptions::Background::black;
    const QByteArray text = JsonText::serialize(options.toJson()).value();
    EXPECT_EQ(text, QByteArray(R"({"includesShadow":true,"includesCursor":true,)"
                               R"("capturesOffscreenPortion":false,"trimTransparentEdges":false,)"
                               R"("background":"black"})"));
    const auto decode = [](QByteArray bytes) {
        return decodeJson(
            [&] { return WindowCaptureOptions::fromJson(*JsonText::parseOrdered(bytes)); });
    };
    EXPECT_EQ(decode(text).value(), options);
    QByteArray grey = text;
    grey.replace("black", "grey");
    EXPECT_FALSE(decode(grey));
    QByteArray missing = text;
    missing.replace(R"("includesCursor":true,)", "");
    EXPECT_FALSE(decode(missing));
}

} // namespace
} // namespace vistrel
