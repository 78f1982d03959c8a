#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Editor/Window/CropCoordinateFields.h"
#include "App/Editor/Window/EditorFixture.h"
#include "App/Editor/Window/ObjectListController.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLineEdit>

namespace vistrel {
namespace {

using testing::EditorControllerTests;
using testing::FakeOwner;
using Scope = MarkupInspector::Scope;

class EditorPopovers : public EditorControllerTests {
protected:
    EditorController& shown(QSize size = {1600, 1200}) {
        FakeOwner& owner = makeOwner(size);
        EditorController& controller = *editor(owner);
        controller.show(false);
        return controller;
    }
};

TEST_F(EditorPopovers, ThePropertiesButtonTogglesAndTheDecorationButtonReplaces) {
    EditorController& controller = shown();
    controller.canvas().setTool(EditorTool::arrow);
    controller.updateControls();
    ASSERT_FALSE(controller.contextBar().propertiesButton()->isHidden());
    controller.showProperties();
    ASSERT_NE(controller.inspector(), nullptr);
    EXPECT_EQ(controller.inspector()->scope(), Scope::tool);
    EXPECT_FALSE(controller.inspector()->showsQuickProperties());
    EXPECT_TRUE(controller.inspector()->rowLabels().contains(L10n::markupDash()));
    controller.showProperties();
    QApplication::processEvents();
    EXPECT_EQ(controller.inspector(), nullptr);

    controller.showDecoration();
    ASSERT_NE(controller.inspector(), nullptr);
    EXPECT_EQ(controller.inspector()->scope(), Scope::decoration);
    controller.showProperties(); // replaces the decoration inspector
    ASSERT_NE(controller.inspector(), nullptr);
    EXPECT_EQ(controller.inspector()->scope(), Scope::tool);
    controller.showDecoration(); // always afresh
    EXPECT_EQ(controller.inspector()->scope(), Scope::decoration);
}

TEST_F(EditorPopovers, AChangedContextClosesThePropertiesInspector) {
    EditorController& controller = shown();
    controller.canvas().setTool(EditorTool::arrow);
    controller.showProperties();
    ASSERT_NE(controller.inspector(), nullptr);
    controller.canvas().setTool(EditorTool::rectangle);
    QApplication::processEvents();
    EXPECT_EQ(controller.inspector(), nullptr);
    EXPECT_TRUE(controller.contextBar().propertiesButton()->isVisible());
    controller.canvas().setTool(EditorTool::select);
    EXPECT_TRUE(controller.contextBar().propertiesButton()->isHidden());
}

TEST_F(EditorPopovers, TheInspectorsShareTheHostsPresetFolderAndRefuseAClosingHost) {
    QTemporaryDir folder;
    FakeOwner& owner = makeOwner({800, 600});
    owner.presets = folder.path();
    EditorController& controller = *editor(owner);
    controller.show(false);
    controller.showDecoration();
    MarkupInspector* decoration = controller.inspector();
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(decoration->host().presetRoot, folder.path());
    EXPECT_TRUE(decoration->rowLabels().contains(L10n::outputPresetName()));
    EXPECT_TRUE(decoration->host().canApplyChanges());
    owner.closing = true;
    EXPECT_FALSE(decoration->host().canApplyChanges());
}

TEST_F(EditorPopovers, TheObjectsButtonTogglesAFreshListThatFollowsTheDocument) {
    EditorController& controller = shown();
    controller.showObjects();
    ASSERT_NE(controller.objectList(), nullptr);
    EXPECT_TRUE(controller.objectList()->objects().empty());
    Annotation box(AnnotationKind::rectangle);
    box.points = {{10, 10}, {100, 100}};
    box.lineWidth = 4;
    box.fontSize = 28;
    EditState changed = controller.owner().session()->document().edits;
    changed.annotations.push_back(box);
    ASSERT_TRUE(controller.owner().session()->commit(changed));
    controller.updateControls();
    EXPECT_EQ(controller.objectList()->objects().size(), 1u);
    controller.showObjects();
    QApplication::processEvents();
    EXPECT_EQ(controller.objectList(), nullptr);
}

TEST_F(EditorPopovers, OptionPopUpsOfferTheirListsWithTheCurrentValue) {
    EditorController& controller = shown();
    controller.canvas().setTool(EditorTool::highlight);
    controller.canvas().settings().highlightOpacity = 0.4;
    controller.updateControls();
    KeyboardPopUpButton* opacity = controller.contextBar().opacity();
    EXPECT_TRUE(opacity->isVisible());
    ASSERT_EQ(opacity->count(), 8);
    EXPECT_EQ(opacity->currentText(), "40%");
    // Choosing 50% applies it; the extra item leaves the list at the next refresh.
    opacity->setCurrentIndex(4);
    emit opacity->activated(4);
    EXPECT_EQ(controller.canvas().settings().highlightOpacity, 0.5);
    EXPECT_EQ(opacity->count(), 7);

    controller.canvas().setTool(EditorTool::magnifier);
    controller.canvas().setMagnifierDiameter(173.5);
    controller.updateControls();
    EXPECT_EQ(controller.contextBar().lensSize()->currentText(), "173.5 px");
    EXPECT_FALSE(controller.contextBar().opacity()->isVisible());
    KeyboardPopUpButton* zoom = controller.contextBar().lensZoom();
    const int three = zoom->findText(QStringLiteral("3×"));
    ASSERT_GE(three, 0);
    zoom->setCurrentIndex(three);
    emit zoom->activated(three);
    EXPECT_EQ(controller.canvas().settings().currentAppearance.magnification, 3);
}

TEST_F(EditorPopovers, TypedCropCoordinatesRoundAndFollowTheRatio) {
    EditorController& controller = shown();
    controller.canvas().setTool(EditorTool::crop);
    CropCoordinateFields& fields = controller.cropFields();
    const auto typeIn = [&](int index, const QString& text) {
        fields.field(index).setText(text);
        return fields.commit(index);
    };
    controller.canvas().setCropRatio(16.0 / 9);
    ASSERT_TRUE(typeIn(2, "1600"));
    EXPECT_EQ(controller.canvas().cropDraft()->height, 900);
    EXPECT_EQ(fields.field(3).text(), "900");
    controller.canvas().setCropRatio(4.0 / 3);
    ASSERT_TRUE(typeIn(3, "300"));
    EXPECT_EQ(controller.canvas().cropDraft()->width, 400);
    controller.canvas().setCropRatio(std::nullopt);
    ASSERT_TRUE(typeIn(0, " 12.6 "));
    EXPECT_EQ(controller.canvas().cropDraft()->x, 13);
    ASSERT_TRUE(typeIn(2, "0.4"));
    EXPECT_EQ(controller.canvas().cropDraft()->width, 1);
    for (const char* refused : {"12,6", "0", "-5", "", "inf"})
        EXPECT_FALSE(typeIn(2, refused)) << refused;
}

TEST_F(EditorPopovers, AnUnchangedCropIsAcceptedWithoutABeep) {
    EditorController& controller = shown();
    controller.canvas().setTool(EditorTool::crop);
    CropCoordinateFields& fields = controller.cropFields();
    fields.field(2).setText("800");
    ASSERT_TRUE(fields.commit(2));
    const int before = beeps;
    // Return in the unedited field, then Done: neither is refused.
    emit fields.field(2).editingFinished();
    EXPECT_EQ(beeps, before);
    EXPECT_TRUE(controller.flushDraft());
    EXPECT_EQ(beeps, before);
    fields.field(1).setText("nope");
    emit fields.field(1).editingFinished();
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(fields.field(1).text(), "0"); // the draft's value again
    controller.canvas().setTool(EditorTool::arrow);
    emit fields.field(1).editingFinished();
    EXPECT_EQ(beeps, before + 1);
}

TEST_F(EditorPopovers, ARefusedCropNumberKeepsTheEditorOpen) {
    EditorController& controller = shown();
    controller.canvas().setTool(EditorTool::crop);
    controller.showCropCoordinates();
    CropCoordinateFields& fields = controller.cropFields();
    QLineEdit& width = fields.field(2);
    QApplication::setActiveWindow(width.window());
    width.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fields.focusedField() == 2; }));
    width.setText("-5");
    const int before = beeps;
    controller.done();
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(owners.back()->finished, 0);
    EXPECT_TRUE(controller.window()->isVisible());
}

TEST_F(EditorPopovers, ChoosingARatioRefitsTheDraftAndCustomOpensTheInspector) {
    EditorController& controller = shown();
    controller.canvas().setTool(EditorTool::crop);
    ASSERT_TRUE(controller.canvas().setCropBounds({0, 0, 400, 300}));
    emit controller.contextBar().ratio()->activated(1);
    EXPECT_EQ(*controller.canvas().cropDraft(), (PixelRect{0, 0, 400, 400}));
    emit controller.contextBar().ratio()->activated(5);
    ASSERT_NE(controller.inspector(), nullptr);
    EXPECT_TRUE(controller.inspector()->rowLabels().contains(L10n::markupCustomRatio()));
    EXPECT_EQ(controller.canvas().cropRatio(), 1.0);
}

} // namespace
} // namespace vistrel
