#include "App/Editor/Canvas/CanvasFixture.h"
#include "App/Editor/Window/ObjectListController.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>
#include <QTableWidget>

namespace vistrel::testing {
namespace {

class ObjectList : public CanvasTest {
protected:
    std::vector<QUuid> listedIDs(const ObjectListController& list) const {
        std::vector<QUuid> ids;
        for (const Annotation& annotation : list.objects())
            ids.push_back(annotation.id);
        return ids;
    }
};

TEST_F(ObjectList, ListsTopmostFirstAndShowsTheEmptyTextWithoutAnnotations) {
    ObjectListController empty(*canvas);
    EXPECT_FALSE(empty.emptyLabel().isHidden());
    EXPECT_FALSE(empty.actionsButton().isEnabled());

    const Annotation a = addBox(10, 10, 50, 50);
    const Annotation b = addBox(100, 10, 50, 50);
    const Annotation c = addBox(200, 10, 50, 50);
    ObjectListController list(*canvas);
    EXPECT_EQ(listedIDs(list), (std::vector<QUuid>{c.id, b.id, a.id}));
    EXPECT_EQ(list.table().rowCount(), 3);
    EXPECT_TRUE(list.emptyLabel().isHidden());
    EXPECT_TRUE(list.actionsButton().isEnabled());
    Annotation text(AnnotationKind::text);
    text.text = QString(60, u'x');
    EXPECT_EQ(ObjectListController::title(text), QString(48, u'x'));
    text.text.clear();
    EXPECT_EQ(ObjectListController::title(text), L10n::toolText());
    EXPECT_EQ(ObjectListController::title(a), L10n::toolRectangle());
}

TEST_F(ObjectList, SelectionFollowsTheTableAndAReloadSendsNothing) {
    const Annotation a = addBox(10, 10, 50, 50);
    const Annotation b = addBox(100, 10, 50, 50);
    const Annotation c = addBox(200, 10, 50, 50);
    ASSERT_TRUE(canvas->selectObjects({a.id, b.id}));
    ObjectListController list(*canvas);
    EXPECT_EQ(list.table().selectionModel()->selectedRows().size(), 2);
    list.table().selectRow(0); // c, topmost
    list.table().selectionModel()->select(list.table().model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(canvas->selectedAnnotationIDs(), (EditorCanvas::Selection{c.id, b.id}));
    const int before = changes;
    list.reload();
    EXPECT_EQ(canvas->selectedAnnotationIDs(), (EditorCanvas::Selection{c.id, b.id}));
    EXPECT_EQ(changes, before);
}

TEST_F(ObjectList, TheLockButtonSelectsItsRowAloneAndTogglesTheLock) {
    const Annotation a = addBox(10, 10, 50, 50);
    const Annotation b = addBox(100, 10, 50, 50);
    ASSERT_TRUE(canvas->selectObjects({b.id}));
    ObjectListController list(*canvas);
    list.toggleLock(1); // a
    EXPECT_EQ(canvas->selectedAnnotationIDs(), EditorCanvas::Selection{a.id});
    EXPECT_TRUE(annotations()[0].isLocked);
    EXPECT_FALSE(annotations()[1].isLocked);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.objects()[1].isLocked);
    list.toggleLock(5); // no such row
    list.toggleLock(1);
    EXPECT_FALSE(annotations()[0].isLocked);
}

} // namespace
} // namespace vistrel::testing
