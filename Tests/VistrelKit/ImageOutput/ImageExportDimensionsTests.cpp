#include "VistrelKit/ImageOutput/ImageExportDimensions.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(ImageExportDimensions, BasesOutsideThePixelBoundsAreRefused) {
    const struct {
        PixelSize base;
        bool accepted;
    } cases[] = {
        {{8'000, 8'000}, true},  {{8'001, 8'000}, false}, {{32'768, 1'954}, false},
        {{32'768, 1'953}, true}, {{0, 100}, false},       {{32'769, 1}, false},
    };
    for (const auto& c : cases) {
        const auto dimensions = ImageExportDimensions::make(c.base);
        EXPECT_EQ(bool(dimensions), c.accepted) << c.base.width << "x" << c.base.height;
        if (dimensions) {
            EXPECT_EQ(dimensions->pixels(), c.base);
            EXPECT_TRUE(dimensions->keepsAspect);
        }
    }
}

TEST(ImageExportDimensions, WidthAndHeightFollowTheAspectRuleWhileItIsOn) {
    auto dimensions = ImageExportDimensions::make({1'000, 500}).value();
    ASSERT_TRUE(dimensions.setWidth(300));
    EXPECT_EQ(dimensions.pixels(), (PixelSize{300, 150}));
    ASSERT_TRUE(dimensions.setHeight(151));
    EXPECT_EQ(dimensions.pixels(), (PixelSize{302, 151}));
    dimensions.keepsAspect = false;
    ASSERT_TRUE(dimensions.setWidth(300));
    EXPECT_EQ(dimensions.pixels(), (PixelSize{300, 151}));
    EXPECT_EQ(dimensions.base(), (PixelSize{1'000, 500}));
}

TEST(ImageExportDimensions, ARefusedChangeLeavesTheWholeRecord) {
    auto thin = ImageExportDimensions::make({1'000, 1}).value();
    const auto before = thin;
    EXPECT_EQ(thin.setWidth(400).error(), ImageFailure::invalidSize); // 0.4 high
    EXPECT_EQ(thin, before);

    auto tiny = ImageExportDimensions::make({3, 3}).value();
    EXPECT_FALSE(tiny.setScale(0.25)); // 0.75 is refused before rounding
    EXPECT_EQ(tiny.pixels(), (PixelSize{3, 3}));
    ASSERT_TRUE(tiny.setScale(1.5)); // 4.5 rounds away from zero
    EXPECT_EQ(tiny.pixels(), (PixelSize{5, 5}));
    EXPECT_FALSE(tiny.setWidth(-2));
    EXPECT_EQ(tiny.pixels(), (PixelSize{5, 5}));
}

TEST(ImageExportDimensions, RebaseCarriesTheScaleOfTheWidths) {
    auto dimensions = ImageExportDimensions::make({1'000, 800}).value();
    ASSERT_TRUE(dimensions.setScale(0.5));
    ASSERT_TRUE(dimensions.rebase({600, 600}));
    EXPECT_EQ(dimensions.pixels(), (PixelSize{300, 300}));
    EXPECT_EQ(dimensions.base(), (PixelSize{600, 600}));

    const auto before = dimensions;
    EXPECT_FALSE(dimensions.rebase({1, 600})); // 0.5 wide
    EXPECT_EQ(dimensions, before);
}

} // namespace
} // namespace vistrel
