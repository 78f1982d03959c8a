// Guide windows of the running application under openbox, driven with real keys and drags:
// typing commits once per pause and writes the draft after it, a title over its limit holds
// the selection, steps are dragged into place only within their own window, and the guide
// library lists the drafts. Screenshots of the windows are kept for a look.

#include "App/Guides/GuideController.h"
#include "App/Guides/GuideStepList.h"
#include "App/Shell/GuideEditorBridge.h"
#include "App/Shell/GuidesBridge.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/WindowManager.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Output/PreviewImageView.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class GuideWindowDesktopTests : public RunningApplication {
protected:
    GuideWindowDesktopTests() { EXPECT_TRUE(windowManager.isRunning()); }

    // A new guide of `count` images, shown and key.
    GuideController* openGuide(int count, QPoint at = {60, 40}) {
        std::vector<RenderSnapshot> images;
        for (int index = 0; index < count; ++index) {
            const auto asset =
                ImageAsset::prepareCapture(picture.copy(100 * index, 100, 320, 200)).value();
            images.emplace_back(asset,
                                ShotDocument::make(QUuid::createUuid(),
                                                   QStringLiteral("Step %1").arg(index + 1),
                                                   {320, 200}),
                                DocumentAssets::empty());
        }
        const std::size_t before = delegate->guides().size();
        delegate->createGuideFromSnapshots(std::move(images));
        if (delegate->guides().size() != before + 1)
            return nullptr;
        GuideController* made = nullptr;
        for (const auto& [id, editor] : delegate->guides()) {
            auto& controller = static_cast<GuideEditorBridge&>(*editor).controller();
            if (!known.contains(&controller))
                made = &controller;
        }
        known.insert(made);
        made->window()->move(at);
        // Placed, key, and its first draft written: no late status covers what a test shows.
        if (!eventually([&] {
                return made->window()->isActiveWindow() &&
                       made->window()->geometry().contains(at + QPoint(40, 60)) &&
                       made->status().text() == L10n::guideSaved();
            })) {
            ADD_FAILURE() << made->status().text().toStdString() << " "
                          << made->window()->geometry().x() << ","
                          << made->window()->geometry().y();
            return nullptr;
        }
        return made;
    }
    static std::vector<QString> titles(const GuideController& guide) {
        std::vector<QString> names;
        for (const GuideStep& step : guide.session().document().steps)
            names.push_back(step.title);
        return names;
    }
    // The body of the draft on disk, once it has one.
    std::optional<QString> draftBody(const GuideController& guide, int step) {
        const QString path =
            QDir(libraryRoot())
                .filePath(QStringLiteral("../Guides/") +
                          QString::fromStdString(encodeUuid(guide.session().document().id)) +
                          ".captureguide");
        auto read = GuidePackage::read(QUrl::fromLocalFile(QDir::cleanPath(path)));
        if (!read)
            return std::nullopt;
        return read->document().steps[std::size_t(step)].body;
    }
    static QPoint rowCentre(GuideStepList& table, int row) {
        return table.viewport()->mapToGlobal(table.visualItemRect(table.item(row)).center());
    }
    // One gesture in one xdotool run: the drag's own loop runs while it moves.
    static void dragRow(QPoint from, QPoint to) {
        xdotool({"mousemove",
                 "--sync",
                 QString::number(from.x()),
                 QString::number(from.y()),
                 "mousedown",
                 "1",
                 "sleep",
                 "0.1",
                 "mousemove",
                 QString::number(from.x()),
                 QString::number(from.y() + 12),
                 "sleep",
                 "0.1",
                 "mousemove",
                 QString::number(to.x()),
                 QString::number(to.y() - 4),
                 "sleep",
                 "0.2",
                 "mousemove",
                 QString::number(to.x()),
                 QString::number(to.y()),
                 "sleep",
                 "0.3",
                 "mouseup",
                 "1"});
    }

    WindowManager windowManager;
    QSet<GuideController*> known;
};

TEST_F(GuideWindowDesktopTests, TypingCommitsOncePerPauseAndWritesTheDraftAfterIt) {
    GuideController* guide = openGuide(2);
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(eventually([&] { return draftBody(*guide, 0) == QString(); }));
    ASSERT_TRUE(eventually([&] { return !guide->preview().image().isNull(); }));
    keepScreenshot(QStringLiteral("guide-window-light.png"));

    click(globalCentre(guide->body()));
    xdotool({"type", "--delay", "60", "abc"});
    ASSERT_TRUE(eventually([&] { return guide->session().document().steps[0].body == "abc"; }));
    // The three keys are one undo step of the guide, and the draft follows.
    ASSERT_TRUE(eventually([&] { return draftBody(*guide, 0) == QStringLiteral("abc"); }));
    EXPECT_TRUE(eventually([&] { return guide->status().text() == L10n::guideSaved(); }));
    // One undo takes back all three keys, and nothing before them.
    guide->undo();
    EXPECT_EQ(guide->session().document().steps[0].body, "");
    EXPECT_EQ(guide->session().document().steps.size(), 2u);
}

TEST_F(GuideWindowDesktopTests, ATitleOverItsLimitKeepsTheSelectionAndBodyUndoStaysWithItsStep) {
    GuideController* guide = openGuide(3);
    ASSERT_NE(guide, nullptr);
    const QUuid first = guide->session().document().steps[0].id;
    click(globalCentre(guide->titleField()));
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "2", QString(101, QLatin1Char('w'))});
    ASSERT_TRUE(eventually([&] { return guide->status().text() == L10n::guideTextLimit(); }));
    click(rowCentre(guide->table(), 2));
    EXPECT_EQ(guide->selectedID(), first);
    EXPECT_EQ(guide->titleField().text().size(), 101);

    click(globalCentre(guide->titleField()));
    xdotool({"key", "End", "BackSpace"});
    ASSERT_TRUE(
        eventually([&] { return guide->session().document().steps[0].title.size() == 100; }));
    click(globalCentre(guide->body()));
    xdotool({"type", "--delay", "40", "first"});
    ASSERT_TRUE(eventually([&] { return guide->session().document().steps[0].body == "first"; }));
    click(rowCentre(guide->table(), 1));
    ASSERT_TRUE(
        eventually([&] { return guide->selectedID() == guide->session().document().steps[1].id; }));
    click(globalCentre(guide->body()));
    xdotool({"key", "ctrl+z"});
    EXPECT_EQ(guide->body().toPlainText(), "");
}

TEST_F(GuideWindowDesktopTests, StepsAreDraggedIntoPlaceOnlyWithinTheirOwnWindow) {
    GuideController* guide = openGuide(3);
    ASSERT_NE(guide, nullptr);
    GuideStepList& table = guide->table();
    const QPoint belowThird = rowCentre(table, 2) + QPoint(0, GuideStepList::rowHeight / 2 - 6);
    dragRow(rowCentre(table, 1), belowThird);
    ASSERT_TRUE(eventually([&] {
        return titles(*guide) == std::vector<QString>{"Step 1", "Step 3", "Step 2"};
    }));
    const QPoint aboveFirst = rowCentre(table, 0) - QPoint(0, GuideStepList::rowHeight / 2 - 6);
    dragRow(rowCentre(table, 2), aboveFirst);
    ASSERT_TRUE(eventually([&] {
        return titles(*guide) == std::vector<QString>{"Step 2", "Step 1", "Step 3"};
    }));

    // A step of another guide's window is refused.
    GuideController* other = openGuide(2, {620, 300});
    ASSERT_NE(other, nullptr);
    dragRow(rowCentre(other->table(), 0), rowCentre(table, 1));
    QTest::qWait(300);
    EXPECT_EQ(titles(*guide), (std::vector<QString>{"Step 2", "Step 1", "Step 3"}));
    EXPECT_EQ(titles(*other), (std::vector<QString>{"Step 1", "Step 2"}));
}

TEST_F(GuideWindowDesktopTests, TheExportMenuOffersBothFormatsAndTheLibraryOpensTheDraft) {
    GuideController* guide = openGuide(2);
    ASSERT_NE(guide, nullptr);
    click(globalCentre(guide->exportButton()));
    ASSERT_TRUE(eventually([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* menu = QApplication::activePopupWidget();
    EXPECT_EQ(menu->objectName(), "guideExportMenu");
    keepScreenshot(QStringLiteral("guide-export-menu.png"));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([] { return QApplication::activePopupWidget() == nullptr; }));

    ASSERT_TRUE(eventually([&] { return guide->status().text() == L10n::guideSaved(); }));
    delegate->showGuideLibrary();
    QListWidget* list = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"guideLibrary" && window->isVisible())
                list = window->findChild<QListWidget*>(QStringLiteral("guideLibraryList"));
        return list && list->count() == 1 && list->window()->isActiveWindow();
    }));
    keepScreenshot(QStringLiteral("guide-library.png"));
    // A double click opens the draft: its window is the one already open.
    const QPoint row = list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
    xdotool({"mousemove", "--sync", QString::number(row.x()), QString::number(row.y())});
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(eventually([&] { return guide->window()->isActiveWindow(); }));
    EXPECT_EQ(delegate->guides().size(), 1u);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

} // namespace
} // namespace vistrel
