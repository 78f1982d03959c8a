// The output windows of the running application, driven by hand: Combine Images gathers two
// files in the composition window and Create makes them one stored shot; the export window's
// Decorate tab restyles the draft and the preview follows.

#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Output/Composition/CompositionWindow.h"
#include "App/Output/Composition/ImageCompositionController.h"
#include "App/Output/Export/ExportWindow.h"
#include "App/Output/PreviewImageView.h"
#include "App/Shell/CompositionBridge.h"
#include "Desktop/App/RunningApplication.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTabBar>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

void writePicture(const QString& path, QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
}

class OutputWindowsDesktopTests : public RunningApplication {
protected:
    // Chooses `name` in the status menu, or in its submenu `submenu` first.
    void chooseInStatusMenu(const QString& submenu, const QString& name) {
        QMenu& menu = *delegate->statusMenu();
        menu.popup(QPoint(60, 60));
        ASSERT_TRUE(eventually([&] { return menu.isVisible(); }));
        QAction* opening = nullptr;
        for (QAction* action : menu.actions())
            if (action->text() == submenu)
                opening = action;
        ASSERT_NE(opening, nullptr);
        click(menu.mapToGlobal(menu.actionGeometry(opening).center()));
        QMenu* more = opening->menu();
        ASSERT_TRUE(eventually([&] { return more->isVisible(); }));
        QAction* command = more->findChild<QAction*>(name);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        click(more->mapToGlobal(more->actionGeometry(command).center()));
    }
};

TEST_F(OutputWindowsDesktopTests, CombineImagesGathersChosenFilesIntoOneStoredShot) {
    const QString inputs = folder.filePath(QStringLiteral("Inputs"));
    ASSERT_TRUE(QDir().mkpath(inputs));
    writePicture(inputs + QStringLiteral("/red.png"), {320, 200}, QColor(220, 30, 40));
    writePicture(inputs + QStringLiteral("/blue.png"), {240, 160}, QColor(30, 60, 220));

    chooseInStatusMenu(L10n::menuMore(), QStringLiteral("combineImages"));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] {
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible();
    }));
    auto& composition =
        static_cast<CompositionBridge&>(delegate->compositionController()).controller();
    CompositionWindow* window = composition.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The dialog opens on the folder; both files are typed in the order they should be stacked.
    dialog->setDirectory(inputs);
    ASSERT_TRUE(eventually([&] { return dialog->directory().absolutePath() == inputs; }));
    xdotool({"type", "--delay", "20", QStringLiteral("\"red.png\" \"blue.png\"")});
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] {
        return composition.inputs().size() == 2 && !composition.isWorking() &&
               !window->preview->image().isNull();
    })) << alerts.join('\n').toStdString();
    EXPECT_EQ(composition.inputs()[0].name, QStringLiteral("red.png"));
    EXPECT_EQ(composition.inputs()[1].name, QStringLiteral("blue.png"));
    // Stacked vertically, centred, 16 pixels apart.
    EXPECT_EQ(composition.outputSize(), (PixelSize{320, 376}));
    EXPECT_EQ(window->status->text(), L10n::compositionDimensions(320, 376, 2));
    keepScreenshot(QStringLiteral("OutputWindows-composition.png"));

    click(globalCentre(*window->create));
    ASSERT_TRUE(eventually([&] {
        return workspace().active() && workspace().active()->panel() &&
               workspace().active()->panel()->isVisible();
    })) << alerts.join('\n').toStdString();
    ShotController* shot = workspace().active();
    const ShotDocument document = shot->session()->document();
    EXPECT_EQ(document.content, DocumentContentKind::composition);
    EXPECT_EQ(document.pixelSize, (PixelSize{320, 376}));
    EXPECT_EQ(document.edits.annotations.size(), 2u);
    // Once stored, the window goes and forgets its inputs.
    EXPECT_TRUE(eventually([&] { return !window->isVisible(); }));
    EXPECT_TRUE(composition.inputs().empty());
    ASSERT_TRUE(eventually([&] { return stored(document.id).has_value(); }));
    EXPECT_EQ(stored(document.id)->document().content, DocumentContentKind::composition);
    keepScreenshot(QStringLiteral("OutputWindows-composed-shot.png"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(OutputWindowsDesktopTests, TheDecorateTabRestylesTheDraftAndThePreviewFollows) {
    const QString picture = folder.filePath(QStringLiteral("picture.png"));
    writePicture(picture, {400, 300}, QColor(40, 140, 90));
    ASSERT_TRUE(delegate->openFiles({picture}));
    ASSERT_TRUE(eventually([&] {
        return workspace().active() && workspace().active()->panel() &&
               workspace().active()->panel()->isVisible();
    })) << alerts.join('\n').toStdString();
    ShotController* shot = workspace().active();
    shot->exportImage();
    ExportWindow* window = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<ExportWindow*>(widget); found && found->isVisible())
                window = found;
        return window != nullptr;
    }));
    window->move(20, 20);
    auto* tabs = window->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* inspector = window->findChild<MarkupInspector*>();
    ASSERT_NE(inspector, nullptr);
    auto* preview = window->findChild<PreviewImageView*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(eventually([&] { return inspector->isVisible() && !preview->image().isNull(); }));
    EXPECT_EQ(preview->image().size(), QSize(400, 300));
    EXPECT_EQ(inspector->host().presetRoot,
              QDir::cleanPath(libraryRoot() + QStringLiteral("/../Styles")));
    keepScreenshot(QStringLiteral("OutputWindows-export-decorate.png"));

    // The frame's check box turns the output frame on: the preview grows by its padding.
    auto* frame = qobject_cast<QCheckBox*>(inspector->rowControl(L10n::outputFrame()));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isChecked());
    click(frame->mapToGlobal(QPoint(8, frame->height() / 2)));
    ASSERT_TRUE(eventually([&] {
        const QSize size = preview->image().size();
        return size.width() > 400 && size.height() > 300;
    }));
    // The shot itself is untouched until Apply.
    EXPECT_FALSE(shot->session()->document().edits.output.has_value());
    EXPECT_FALSE(inspector->rowControl(L10n::outputPadding()) == nullptr);
    keepScreenshot(QStringLiteral("OutputWindows-export-framed.png"));

    // The file options tab shows the framed size.
    click(tabs->mapToGlobal(tabs->tabRect(1).center()));
    ASSERT_TRUE(eventually([&] { return tabs->currentIndex() == 1 && !inspector->isVisible(); }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    window->close();
}

} // namespace
} // namespace vistrel
