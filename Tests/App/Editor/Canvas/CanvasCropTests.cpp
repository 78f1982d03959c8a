#include "App/Editor/Canvas/CanvasFixture.h"

namespace vistrel::testing {
namespace {

class CanvasCrop : public CanvasTest {};

TEST_F(CanvasCrop, AnUnchangedCropIsAcceptedWithoutABeep) {
    canvas->setTool(EditorTool::crop);
    ASSERT_TRUE(canvas->setCropBounds({10, 10, 300, 200}));
    const int before = beeps;
    const int steps = changes;
    EXPECT_TRUE(canvas->setCropBounds({10, 10, 300, 200}));
    EXPECT_TRUE(canvas->applyCrop());
    EXPECT_TRUE(canvas->flushDraft());
    EXPECT_EQ(beeps, before);
    EXPECT_EQ(changes, steps);
}

} // namespace
} // namespace vistrel::testing
