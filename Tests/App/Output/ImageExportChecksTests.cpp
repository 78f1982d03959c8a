#include "App/Output/Export/ImageExportController.h"

#include "ExportTestHost.h"

#include "App/Shell/ActivationPolicy.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Kind = ActivationPolicy::Kind;

class ExportChecks : public ::testing::Test {
protected:
    void TearDown() override {
        ActivationPolicy::shared().set(Kind::regular);
        QApplication::processEvents();
    }
};

TEST_F(ExportChecks, AHiddenRunPassesEveryRuleOfTheWindow) {
    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::prohibited));
    const std::map<QString, bool> checks = runUntilComplete(
        ImageExportController::functionalChecks(testing::exportFixture(800, 600).asset()));
    const std::map<QString, bool> passed{
        {"export_appearance_draft_does_not_edit_source", true},
        {"export_busy_blocks_recipe_mutation_controls", true},
        {"export_controls_keep_output_aspect", true},
        {"export_identical_controls_reuse_completed_preview", true},
        {"export_invalid_size_preserves_input_and_blocks_output", true},
        {"export_jpeg_uses_selected_transparency_fill", true},
        {"export_minimum_size_keeps_preview_and_controls_separate", true},
        {"export_native_controls_create_no_windows", true},
        {"export_png_hides_jpeg_only_controls", true},
        {"export_resize_burst_coalesces_to_latest_preview", true},
        {"export_source_close_retires_busy_owned_draft", true},
    };
    EXPECT_EQ(checks, passed);
    EXPECT_EQ(ActivationPolicy::shared().refusedWindowCount(), 0);
}

TEST_F(ExportChecks, ARunThatCouldBeSeenOnlyReportsTheGuard) {
    const std::map<QString, bool> guarded{{"export_hidden_guard", false}};
    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::accessory));
    EXPECT_EQ(
        runUntilComplete(ImageExportController::functionalChecks(testing::exportFixture().asset())),
        guarded);

    ActivationPolicy::shared().set(Kind::regular);
    QWidget window;
    window.show();
    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::prohibited));
    EXPECT_EQ(
        runUntilComplete(ImageExportController::functionalChecks(testing::exportFixture().asset())),
        guarded);
}

} // namespace
} // namespace vistrel
