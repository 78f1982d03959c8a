#include "ShellFakes.h"

#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

QImage display() {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkMagenta);
    return image;
}

TEST(AutomationCaptureCheck, EveryRuleHoldsOverTheSyntheticDisplay) {
    const auto workspace = std::make_shared<FakeShotWorkspace>();
    const std::map<QString, bool> checks = runUntilComplete(
        AppDelegate::verifySyntheticAutomationCapture(workspace, display(), [] { return true; }));
    const std::map<QString, bool> expected{
        {"automation_capture_waits_for_durable_document_id", true},
        {"automation_result_matches_real_synthetic_crop", true},
        {"automation_copy_resolves_closed_document_on_private_board", true},
        {"automation_cancel_discards_late_capture_without_releasing_worker_early", true}};
    EXPECT_EQ(checks, expected);
    // One document, stored and never opened; the late image made none.
    EXPECT_EQ(workspace->storedIDs.size(), 1u);
    EXPECT_TRUE(workspace->presented.empty());
    EXPECT_EQ(workspace->copyRequests, workspace->storedIDs);
}

TEST(AutomationCaptureCheck, AVisibleRunDoesNotCheck) {
    const auto workspace = std::make_shared<FakeShotWorkspace>();
    EXPECT_THROW(runUntilComplete(AppDelegate::verifySyntheticAutomationCapture(
                     workspace, display(), [] { return false; })),
                 AutomationError);
    EXPECT_TRUE(workspace->storedIDs.empty());
}

} // namespace
