#include "App/Editor/Window/EditorFixture.h"
#include "App/Shell/ActivationPolicy.h"

namespace vistrel {
namespace {

using testing::EditorControllerTests;
using testing::FakeOwner;
using Kind = ActivationPolicy::Kind;

class MagnifierChecks : public EditorControllerTests {
protected:
    void TearDown() override {
        ActivationPolicy::shared().set(Kind::regular);
        EditorControllerTests::TearDown();
    }
};

TEST_F(MagnifierChecks, AHiddenEditorPassesTheSixChecksAndKeepsOneLens) {
    FakeOwner& owner = makeOwner({1200, 800});
    EditorController& controller = *editor(owner);
    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::prohibited));
    const std::map<QString, bool> passed{
        {"configure_before_click_without_document_mutation", true},
        {"exact_custom_size_remains_selectable", true},
        {"primary_controls_edit_selected_lens_preserving_source_and_border", true},
        {"primary_controls_fit_and_participate_in_keyboard_loop", true},
        {"primary_shape_size_zoom_border_secondary", true},
        {"selected_properties_undo_independently", true},
    };
    EXPECT_EQ(controller.magnifierControlsFunctionalChecks(), passed);
    const auto& annotations = owner.session()->document().edits.annotations;
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(annotations.front().kind, AnnotationKind::magnifier);
}

TEST_F(MagnifierChecks, AnAnnotatedShotOrAVisibleRunOnlyReportsTheGuard) {
    const std::map<QString, bool> guarded{{"guard", false}};
    FakeOwner& owner = makeOwner({400, 300});
    EditorController& controller = *editor(owner);
    EXPECT_EQ(controller.magnifierControlsFunctionalChecks(), guarded);

    ASSERT_TRUE(ActivationPolicy::shared().set(Kind::prohibited));
    EditState annotated = owner.session()->document().edits;
    Annotation box(AnnotationKind::rectangle);
    box.points = {{10, 10}, {90, 60}};
    box.lineWidth = 4;
    box.fontSize = 28;
    annotated.annotations.push_back(box);
    ASSERT_TRUE(owner.session()->commit(annotated));
    EXPECT_EQ(controller.magnifierControlsFunctionalChecks(), guarded);
    EXPECT_EQ(owner.session()->document().edits.annotations.size(), 1u);
}

} // namespace
} // namespace vistrel
