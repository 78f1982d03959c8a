#include "VistrelKit/Editing/EditorOptionValues.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using EditorOptionValues::List;

QStringList titles(List list, double current) {
    QStringList result;
    for (const double value : EditorOptionValues::values(list, current))
        result.append(EditorOptionValues::title(list, value));
    return result;
}

TEST(EditorOptionValues, TheCurrentValueJoinsItsListInOrderOnlyWhileUnlisted) {
    EXPECT_EQ(titles(List::highlightOpacity, 0.4),
              (QStringList{"16%", "24%", "32%", "40%", "50%", "65%", "80%", "100%"}));
    EXPECT_EQ(EditorOptionValues::values(List::highlightOpacity, 0.5).size(), 7u);
    EXPECT_EQ(titles(List::highlightOpacity, 0.125).front(), "12.50%");
    // 0.55 × 100 is not a whole number in double precision.
    EXPECT_TRUE(titles(List::highlightOpacity, 0.55).contains("55.00%"));
    EXPECT_EQ(EditorOptionValues::values(List::mosaicSize, 96).size(), 5u);
    const auto lenses = EditorOptionValues::values(List::lensSize, 173.5);
    EXPECT_EQ(lenses[6], 173.5);
    EXPECT_EQ(EditorOptionValues::title(List::lensSize, 173.5), "173.5 px");
    EXPECT_EQ(EditorOptionValues::title(List::lensSize, 2048), "2048 px");
    const auto zooms = EditorOptionValues::values(List::lensZoom, 5);
    EXPECT_EQ(zooms[5], 5);
    EXPECT_EQ(EditorOptionValues::title(List::lensZoom, 1.5), "1.5×");
    EXPECT_EQ(EditorOptionValues::title(List::lensZoom, 3), "3×");
}

TEST(EditorOptionValues, FontSizesJoinOnlyWhenUsableAndBlockSizesRoundInTheirTitles) {
    EXPECT_EQ(titles(List::fontSize, 30.5),
              (QStringList{"18 px", "28 px", "30.5 px", "32 px", "40 px", "48 px", "64 px"}));
    EXPECT_EQ(EditorOptionValues::values(List::fontSize, 3).size(), 6u);
    EXPECT_EQ(EditorOptionValues::title(List::mosaicSize, 12.5), "13 px");
    EXPECT_EQ(EditorOptionValues::title(List::mosaicSize, 12.4), "12 px");
}

} // namespace
} // namespace vistrel
