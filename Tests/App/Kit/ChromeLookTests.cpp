#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Chrome/ChromeMenu.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Chrome/ChromeWindowShape.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Motion/WidgetLayer.h"
#include "KitFixture.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QTest>

namespace vistrel {
namespace {

class ChromeLookTests : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ChromePopupLook::install();
    }
};

QColor menuFill(const QWidget& popup) {
    return popup.palette().color(QPalette::Window);
}

TEST_F(ChromeLookTests, MenusAndListsTakeTheLookOfWhatOpensThem) {
    QWidget darkBar;
    ChromeEnvironment::pinAppearance(&darkBar, Appearance::dark);
    QWidget lightWindow;
    for (QWidget* opener : {&darkBar, &lightWindow}) {
        const QColor canvas = Chrome::canvas().resolved(ChromeEnvironment::appearance(opener));
        auto* menu = new QMenu(opener);
        menu->addAction(QStringLiteral("Item"));
        QMenu* submenu = menu->addMenu(QStringLiteral("More"));
        submenu->addAction(QStringLiteral("Deeper"));
        menu->popup(QPoint(10, 10));
        EXPECT_EQ(menuFill(*menu), canvas);
        submenu->popup(QPoint(40, 40));
        EXPECT_EQ(menuFill(*submenu), canvas);
        submenu->hide();
        menu->hide();

        auto* popUp = new KeyboardPopUpButton(opener);
        popUp->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        popUp->showPopup();
        QWidget* list = popUp->view()->window();
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(menuFill(*list), canvas);
        EXPECT_EQ(popUp->view()->palette().color(QPalette::Text),
                  Chrome::text().resolved(ChromeEnvironment::appearance(opener)));
        popUp->hidePopup();
    }
}

TEST_F(ChromeLookTests, MenuCommandsShowTheirChordInTheShortcutColumn) {
    QMenu menu;
    const struct {
        QString text;
        QString title;
        QKeySequence chord;
    } cases[] = {
        {"Zoom In (Ctrl++)", "Zoom In", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"Zoom Out (Ctrl+-)", "Zoom Out", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"확대 (Ctrl++)", "확대", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        // Parentheses that hold no chord stay part of the title.
        {"Size (sRGB)", "Size (sRGB)", QKeySequence()},
        {"Copy", "Copy", QKeySequence()},
    };
    for (const auto& c : cases) {
        const QAction* action = ChromeMenu::addCommand(&menu, c.text);
        EXPECT_EQ(action->text(), c.title) << c.text.toStdString();
        EXPECT_EQ(action->shortcut(), c.chord) << c.text.toStdString();
    }
}

TEST_F(ChromeLookTests, RoundedWindowsAreShapedOnlyWithoutACompositor) {
    ChromeEnvironment& environment = ChromeEnvironment::shared();
    for (const bool composites : {false, true}) {
        environment.setComposites(composites);
        QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
        ChromeWindowShape::round(&window, 10);
        auto* bar = new ChromeSurfaceView(ChromeSurfaceView::Kind::floatingBar, &window);
        window.resize(200, 60);
        bar->setGeometry(window.rect());
        window.show();
        const QRegion mask = window.mask();
        if (composites) {
            EXPECT_TRUE(mask.isEmpty());
            EXPECT_NEAR(bar->surfaceLayer().backgroundColor().alphaF(), 0.94, 0.01);
        } else {
            EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "the corner is cut";
            EXPECT_FALSE(mask.contains(QPoint(199, 59)));
            EXPECT_TRUE(mask.contains(QPoint(100, 0))) << "the edges stay";
            EXPECT_TRUE(mask.contains(QPoint(100, 30)));
            EXPECT_EQ(bar->surfaceLayer().backgroundColor().alphaF(), 1.0)
                << "against black the fill would darken";
            window.resize(300, 80);
            EXPECT_TRUE(window.mask().contains(QPoint(290, 40))) << "the shape follows a resize";
        }
    }
}

TEST_F(ChromeLookTests, TabularDigitsComeFromAnInterfaceFamily) {
    const QFont digits = ChromeFont::tabularDigits(11, QFont::Medium);
    EXPECT_TRUE(ChromeFont::hasTabularDigits(digits));
    EXPECT_FALSE(QFontInfo(digits).fixedPitch()) << "sentences beside the digits stay readable";
    EXPECT_EQ(digits.pixelSize(), 11);
    EXPECT_EQ(digits.weight(), QFont::Medium);
}

} // namespace
} // namespace vistrel
