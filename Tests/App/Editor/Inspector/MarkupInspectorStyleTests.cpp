#include "App/Editor/Inspector/InspectorFixture.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>
#include <QMenu>

namespace vistrel::testing {
namespace {

class InspectorStyles : public InspectorTest {
protected:
    MarkupInspector& styles(bool quick = true) {
        return inspector(MarkupInspector::Scope::tool, quick, folder.path());
    }
    static bool listed(MarkupInspector& inspector, int count) {
        return QTest::qWaitFor([&] {
            return inspector.annotationMenu() && inspector.annotationMenu()->count() == count + 1 &&
                   static_cast<int>(inspector.annotationRecords().size()) == count;
        });
    }
    static void save(MarkupInspector& inspector, const QString& title) {
        inspector.annotationName().setText(title);
        inspector.saveAnnotationStyle();
    }

    QTemporaryDir folder;
};

TEST_F(InspectorStyles, TheSectionFollowsTheStyleRowsOnlyWithAFolderAndAKind) {
    canvas->setTool(EditorTool::rectangle);
    MarkupInspector& rows = styles();
    const QStringList labels = rows.rowLabels();
    EXPECT_EQ(labels.mid(labels.size() - 2),
              (QStringList{L10n::annotationSavedStyle(), L10n::annotationStyleName()}));
    // The messages row closes the section without a title of its own.
    EXPECT_EQ(rows.rows().back()->objectName(), QStringLiteral("inspector.status"));
    EXPECT_EQ(toolInspector().rowLabels().count(L10n::annotationSavedStyle()), 0);
    canvas->setTool(EditorTool::image);
    EXPECT_EQ(styles().annotationMenu(), nullptr);
    canvas->setTool(EditorTool::select);
    EXPECT_TRUE(styles().rows().empty());
}

TEST_F(InspectorStyles, AStyleSavedForArrowsIsListedForArrowsOnly) {
    canvas->setTool(EditorTool::arrow);
    canvas->settings().ink = InkColor::blueInk;
    MarkupInspector& arrows = styles();
    ASSERT_TRUE(listed(arrows, 0));
    save(arrows, QStringLiteral(" Blue arrow "));
    ASSERT_TRUE(listed(arrows, 1));
    EXPECT_EQ(arrows.annotationRecords()[0].title, "Blue arrow");
    EXPECT_EQ(arrows.annotationRecords()[0].style.kind, AnnotationKind::arrow);
    EXPECT_EQ(arrows.annotationName().text(), " Blue arrow ");
    canvas->setTool(EditorTool::rectangle);
    MarkupInspector& boxes = styles();
    ASSERT_TRUE(listed(boxes, 0));
    canvas->setTool(EditorTool::arrow);
    EXPECT_TRUE(listed(styles(), 1));
}

TEST_F(InspectorStyles, ASavedStyleAppliesToAnotherAnnotationInOneStepAndRebuilds) {
    const Annotation red = addBox(10, 10, 100, 100);
    Annotation blue(AnnotationKind::rectangle);
    blue.points = {{200, 10}, {300, 110}};
    blue.color = InkColor::blueInk;
    blue.lineWidth = 9;
    blue.fontSize = 28;
    add(blue);
    ASSERT_TRUE(canvas->selectObjects({blue.id}));
    MarkupInspector& rows = styles();
    save(rows, QStringLiteral("Thick blue"));
    ASSERT_TRUE(listed(rows, 1));

    ASSERT_TRUE(canvas->selectObjects({red.id}));
    MarkupInspector& other = styles();
    ASSERT_TRUE(listed(other, 1));
    const int before = changes;
    other.annotationMenu()->setCurrentIndex(1);
    other.act(other.annotationMenu());
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(annotations()[0].color, InkColor::blueInk);
    EXPECT_EQ(annotations()[0].lineWidth, 9);
    EXPECT_EQ(annotations()[0].points, red.points);
    EXPECT_TRUE(listed(other, 1)); // the rebuilt section lists again, on the placeholder
    EXPECT_EQ(other.annotationMenu()->currentIndex(), 0);
}

TEST_F(InspectorStyles, ABlankNameFailsWithAMessageAndAClosingHostAppliesNothing) {
    canvas->setTool(EditorTool::arrow);
    MarkupInspector& rows = styles();
    save(rows, QStringLiteral("   "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.annotationStatus().text().isEmpty(); }));
    EXPECT_EQ(rows.annotationStatus().text(), errorDescription(DocumentFailure::invalid));
    save(rows, QStringLiteral("Kept"));
    ASSERT_TRUE(listed(rows, 1));
    const ToolSettings before = canvas->settings();
    canApply = false;
    rows.chooseAnnotationStyle(1);
    EXPECT_EQ(canvas->settings().ink, before.ink);
    EXPECT_EQ(canvas->tool(), EditorTool::arrow);
}

TEST_F(InspectorStyles, ReplaceKeepsThePlaceAndDeleteRemovesTheChosenStyle) {
    canvas->setTool(EditorTool::arrow);
    MarkupInspector& rows = styles();
    for (const char* title : {"One", "Two", "Three"})
        save(rows, QString::fromLatin1(title));
    ASSERT_TRUE(listed(rows, 3));
    const std::unique_ptr<QMenu> placeholder = rows.managementMenu(false, nullptr);
    for (QAction* action : placeholder->actions())
        EXPECT_FALSE(action->isEnabled());
    rows.annotationMenu()->setCurrentIndex(2);
    const QUuid second = rows.annotationRecords()[1].id;
    canvas->settings().lineWidth = 12;
    rows.annotationName().setText(QStringLiteral("Two, thicker"));
    rows.replaceAnnotationStyle();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return rows.annotationRecords().size() == 3 &&
               rows.annotationRecords()[1].title == "Two, thicker";
    }));
    EXPECT_EQ(rows.annotationRecords()[1].id, second);
    EXPECT_EQ(rows.annotationRecords()[1].style.lineWidth, 12);
    rows.annotationMenu()->setCurrentIndex(2);
    rows.deleteAnnotationStyle();
    ASSERT_TRUE(listed(rows, 2));
    EXPECT_EQ(rows.annotationRecords()[1].title, "Three");
}

} // namespace
} // namespace vistrel::testing
