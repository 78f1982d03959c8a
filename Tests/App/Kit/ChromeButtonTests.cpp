#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardButton.h"
#include "App/Kit/Controls/KeyboardSlider.h"
#include "App/Kit/Motion/WidgetLayer.h"
#include "KitFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vistrel {
namespace {

class ChromeButtonTests : public KitTest {
protected:
    QWidget window;
    ChromeButton* button = nullptr;
    void SetUp() override {
        KitTest::SetUp();
        window.resize(300, 200);
        button = new ChromeButton("doc.on.doc", "Copy", &window);
        window.show();
    }
    double backgroundAlpha() const { return button->buttonLayer().backgroundColor().alphaF(); }
};

TEST_F(ChromeButtonTests, SurfaceFollowsHoverPressAndSelection) {
    EXPECT_NEAR(backgroundAlpha(), 0, 0.01);
    QTest::mouseMove(button);
    EXPECT_TRUE(button->isHovering());
    EXPECT_NEAR(backgroundAlpha(), 0.08, 0.01);
    EXPECT_NEAR(button->buttonLayer().animation("controlHighlight")->duration, 0.12, 1e-9);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_NEAR(backgroundAlpha(), 0.16, 0.01);
    EXPECT_NEAR(button->buttonLayer().animation("controlHighlight")->duration, 0.065, 1e-9);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_NEAR(backgroundAlpha(), 0.08, 0.01);

    button->setSelected(true);
    EXPECT_NEAR(backgroundAlpha(), 0.12, 0.01);
    setOptions({.increaseContrast = true});
    EXPECT_NEAR(backgroundAlpha(), 0.22, 0.01);
}

TEST_F(ChromeButtonTests, DisabledButtonsShowNoHoverAndFadedGlyphs) {
    QTest::mouseMove(button);
    button->setEnabled(false);
    EXPECT_NEAR(backgroundAlpha(), 0, 0.01);
    EXPECT_NEAR(button->glyphOpacity(), 0.28, 1e-9);
    setOptions({.increaseContrast = true});
    EXPECT_NEAR(button->glyphOpacity(), 0.4, 1e-9);

    button->setPrimary(true);
    EXPECT_NEAR(button->surfaceAlpha(), 0.25, 1e-9);
}

TEST_F(ChromeButtonTests, ReducedMotionAppliesSurfaceChangesAtOnce) {
    setOptions({.reduceMotion = true});
    QTest::mouseMove(button);
    EXPECT_NEAR(backgroundAlpha(), 0.08, 0.01);
    EXPECT_FALSE(button->buttonLayer().hasAnimation("controlHighlight"));
}

TEST_F(ChromeButtonTests, CaptionWidensTheButton) {
    ChromeButton captioned;
    EXPECT_EQ(captioned.sizeHint(), QSize(34, 34));
    captioned.setCaption("Copy");
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    const int expected =
        static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance("Copy"))) + 38;
    EXPECT_EQ(captioned.sizeHint(), QSize(expected, 34));
}

TEST_F(ChromeButtonTests, SuccessTickRestoresTheFirstImageAfterTheLastCall) {
    const auto original = button->image();
    button->showSuccess();
    EXPECT_EQ(button->image()->name(), "checkmark");
    QTest::qWait(500);
    button->showSuccess();
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QTest::qWait(600); // 1.1 s after the first call, 0.6 s after the second
    // Only while the second call's 0.9 s last: a loaded machine may overrun the wait.
    if (sinceSecond.elapsed() < 850) {
        EXPECT_EQ(button->image()->name(), "checkmark");
    }
    QTRY_COMPARE_WITH_TIMEOUT(button->image(), original, 2000);
    EXPECT_FALSE(button->contentTint());
}

TEST_F(ChromeButtonTests, HiddenButtonsIgnoreTheSuccessTick) {
    button->hide();
    button->showSuccess();
    EXPECT_EQ(button->image()->name(), "doc.on.doc");
}

TEST_F(ChromeButtonTests, TextButtonFillsAndWidths) {
    auto* text = new ChromeTextButton("Save", &window);
    text->show();
    EXPECT_NEAR(text->fillAlpha(), 0.055, 1e-9);
    text->setMinimal(true);
    EXPECT_NEAR(text->fillAlpha(), 0, 1e-9);
    QTest::mouseMove(text);
    EXPECT_NEAR(text->fillAlpha(), 0.085, 1e-9);
    QTest::mousePress(text, Qt::LeftButton);
    EXPECT_NEAR(text->fillAlpha(), 0.12, 1e-9);
    QTest::mouseRelease(text, Qt::LeftButton);
    text->setEmphasized(true);
    text->setEnabled(false);
    EXPECT_NEAR(text->fillAlpha(), 0.3, 1e-9);

    const int plain = text->sizeHint().width();
    text->setLeadingDotColor(QColor(Qt::red));
    EXPECT_EQ(text->sizeHint().width(), plain + 13);
    EXPECT_EQ(text->sizeHint().height(), 32);
}

// A disabled emphasised button's title stands apart from its faded fill.
TEST_F(ChromeButtonTests, ADisabledEmphasisedTitleStaysReadable) {
    auto* text = new ChromeTextButton("Open", &window);
    text->setEmphasized(true);
    text->setEnabled(false);
    text->resize(text->sizeHint());
    text->show();
    QImage image = text->grab().toImage();
    const QColor fill = image.pixelColor(image.width() / 2, 4);
    // A style whose disabled grey is the faded fill's own colour, as the desktop's is nearly.
    QPalette palette = text->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, fill);
    text->setPalette(palette);
    image = text->grab().toImage();
    // Inside the pill, clear of its rounded corners.
    int widest = 0;
    for (int y = 8; y < image.height() - 8; ++y)
        for (int x = 8; x < image.width() - 8; ++x)
            widest = std::max(widest, std::abs(qGray(image.pixel(x, y)) - qGray(fill.rgb())));
    EXPECT_GT(widest, 40);
}

TEST_F(ChromeButtonTests, DisabledControlsAreSkippedByTab) {
    auto* first = new KeyboardButton("First", &window);
    auto* slider = new KeyboardSlider(&window);
    auto* last = new KeyboardButton("Last", &window);
    QWidget::setTabOrder(first, slider);
    QWidget::setTabOrder(slider, last);
    first->show();
    slider->show();
    last->show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    slider->setEnabled(false);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(last->hasFocus());
    slider->setEnabled(true);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(slider->hasFocus());
}

} // namespace
} // namespace vistrel
