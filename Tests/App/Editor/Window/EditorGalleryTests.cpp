// The editor with each tool and the inspector of each kind, written to EditorGallery/ for a
// person to look at: one sheet of the bars, one of the inspectors.

#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Editor/Window/EditorFixture.h"
#include "App/Editor/Window/EditorPopover.h"
#include "App/Kit/Controls/ChromeTextButton.h"

#include <QPainter>

namespace vistrel {
namespace {

using testing::EditorControllerTests;
using testing::FakeOwner;

// The pictures one under the other (columns of `perColumn`), each captioned.
QImage sheet(const std::vector<std::pair<QString, QImage>>& pictures, int perColumn) {
    constexpr int caption = 18;
    int cellWidth = 0;
    int cellHeight = 0;
    for (const auto& [name, picture] : pictures) {
        cellWidth = std::max(cellWidth, picture.width());
        cellHeight = std::max(cellHeight, picture.height() + caption);
    }
    const int columns = (static_cast<int>(pictures.size()) + perColumn - 1) / perColumn;
    QImage result(cellWidth * columns, cellHeight * std::min<int>(perColumn, pictures.size()),
                  QImage::Format_RGB32);
    result.fill(Qt::darkGray);
    QPainter painter(&result);
    painter.setPen(Qt::white);
    for (int index = 0; index < static_cast<int>(pictures.size()); ++index) {
        const QPoint at((index / perColumn) * cellWidth, (index % perColumn) * cellHeight);
        painter.drawText(at + QPoint(4, 13), pictures[index].first);
        painter.drawImage(at + QPoint(0, caption), pictures[index].second);
    }
    return result;
}

TEST_F(EditorControllerTests, RendersEachToolAndTheInspectorOfEachKindForLooking) {
    FakeOwner& owner = makeOwner({1200, 700});
    owner.frame = Rect(0, 0, 1200, 700);
    EditorController& controller = *editor(owner);
    controller.show(false);
    std::vector<std::pair<QString, QImage>> bars;
    std::vector<std::pair<QString, QImage>> inspectors;
    for (int index = 0; index < 18; ++index) {
        const auto tool = static_cast<EditorTool>(index);
        controller.canvas().setTool(tool);
        QTest::qWait(400); // the selection fades over a moment
        const QString name = QString::fromLatin1(rawValue(tool).data());
        const QImage window = controller.window()->grab().toImage();
        bars.emplace_back(name, window.copy(0, 0, window.width(), 110));
        if (!controller.contextBar().propertiesButton()->isVisible())
            continue;
        controller.showProperties();
        ASSERT_NE(controller.inspector(), nullptr) << name.toStdString();
        QApplication::processEvents();
        inspectors.emplace_back(name, controller.inspector()->window()->grab().toImage());
        controller.showProperties(); // closes it again
        QApplication::processEvents();
    }
    controller.canvas().setTool(EditorTool::select);
    controller.showDecoration();
    ASSERT_NE(controller.inspector(), nullptr);
    QApplication::processEvents();
    inspectors.emplace_back("decoration", controller.inspector()->window()->grab().toImage());

    QDir().mkpath("EditorGallery");
    ASSERT_TRUE(sheet(bars, 9).save("EditorGallery/editor-tools.png"));
    ASSERT_TRUE(sheet(inspectors, 3).save("EditorGallery/editor-inspectors.png"));
    EXPECT_EQ(bars.size(), 18u);
    // Every tool that draws has properties, and so does crop; the others have none.
    EXPECT_EQ(inspectors.size(), 16u);
}

} // namespace
} // namespace vistrel
