#include "VistrelKit/Editing/EditorPresentation.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

TEST(EditorPresentationTests, OpensAtTheShownSizeOverTheImageOnTheVisibleFrame) {
    const Rect screen(0, 0, 1440, 900);
    const Size minimum{920, 540};
    const struct {
        const char* name;
        Rect image;
        PixelRect output;
        EditorPresentation expected;
    } cases[] = {
        {"half size", Rect(300, 200, 800, 450), {0, 0, 1600, 900}, {0.5, Rect(240, 188, 920, 573)}},
        {"small image clamps at the left",
         Rect(100, 100, 400, 300),
         {0, 0, 400, 300},
         {1, Rect(0, 29.5, 920, 540)}},
        {"larger than the screen",
         Rect(-200, -100, 3000, 2000),
         {0, 0, 3000, 2000},
         {1, Rect(0, 0, 1440, 900)}},
        {"no width", Rect(100, 100, 0, 0), {0, 0, 400, 300}, {1, Rect(0, 0, 920, 540)}},
        {"output without width",
         Rect(100, 100, 400, 300),
         {0, 0, std::numeric_limits<double>::quiet_NaN(), 300},
         {1, Rect(0, 29.5, 920, 540)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorPresentation presentation =
            EditorPresentation::make(c.image, c.output, screen, minimum);
        EXPECT_DOUBLE_EQ(presentation.zoom, c.expected.zoom);
        EXPECT_EQ(presentation.windowFrame, c.expected.windowFrame);
    }
}

} // namespace
} // namespace vistrel
