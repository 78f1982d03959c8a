#include "VistrelKit/Editing/InlineTextGeometry.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace InlineTextGeometry;

TEST(InlineTextGeometryTests, EntryBoxStaysInsideTheCanvas) {
    const PixelRect canvas{0, 0, 800, 600};
    EXPECT_EQ(entryBounds({100, 100}, 28, canvas, false), (PixelRect{100, 100, 380, 42}));
    EXPECT_EQ(entryBounds({790, 590}, 28, canvas, false), (PixelRect{680, 558, 120, 42}));
    EXPECT_FALSE(entryBounds({800, 100}, 28, canvas, false));
    EXPECT_FALSE(entryBounds({100, 100}, 3, canvas, false));
}

TEST(InlineTextGeometryTests, NewTextMovesUpAndTallTextIsFlagged) {
    const PixelRect canvas{0, 0, 800, 600};
    const auto moved = inputBounds(100, 20, {10, 550, 200, 30}, canvas, true);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->rect, (PixelRect{10, 498, 200, 102}));
    EXPECT_FALSE(moved->overflows);
    const auto cut = inputBounds(100, 20, {10, 550, 200, 30}, canvas, false);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->rect.height, 50);
    EXPECT_TRUE(cut->overflows);
}

} // namespace
} // namespace vistrel
