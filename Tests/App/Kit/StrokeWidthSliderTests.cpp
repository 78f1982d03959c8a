#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "KitFixture.h"

#include <QTest>

namespace vistrel {
namespace {

class StrokeWidthSliderTests : public KitTest {
protected:
    QWidget window;
    StrokeWidthSlider* slider = new StrokeWidthSlider(&window);
    std::vector<std::pair<QUuid, bool>> finished;
    int begun = 0;
    std::vector<bool> trackingSeen;

    void SetUp() override {
        KitTest::SetUp();
        slider->setRange(1, 20);
        slider->setValue(4);
        slider->setFixedWidth(200);
        slider->beginEdit = [this] {
            ++begun;
            return std::optional(QUuid::createUuid());
        };
        slider->finishEdit = [this](const QUuid& token, bool committed) {
            finished.emplace_back(token, committed);
        };
        QObject::connect(slider, &QSlider::valueChanged, &window,
                         [this] { trackingSeen.push_back(slider->isTrackingEdit()); });
        window.resize(240, 40);
        window.show();
    }
    QPoint at(int value) const {
        return {static_cast<int>((value - 1) / 19.0 * (slider->width() - 1)), slider->height() / 2};
    }
};

TEST_F(StrokeWidthSliderTests, ADragIsOneCommittedEdit) {
    QTest::mousePress(slider, Qt::LeftButton, {}, at(4));
    QTest::mouseMove(slider, at(8));
    QTest::mouseMove(slider, at(12));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(12));
    EXPECT_EQ(begun, 1);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].second);
    EXPECT_FALSE(slider->editToken());
    EXPECT_FALSE(slider->isTrackingEdit());
    ASSERT_FALSE(trackingSeen.empty());
    EXPECT_TRUE(std::all_of(trackingSeen.begin(), trackingSeen.end(), [](bool t) { return t; }));
}

TEST_F(StrokeWidthSliderTests, EscapeCancelsOnceUnlessACommandModifierIsHeld) {
    QTest::mousePress(slider, Qt::LeftButton, {}, at(4));
    QTest::keyClick(slider, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(finished.empty());
    QTest::keyClick(slider, Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].second);
    EXPECT_TRUE(slider->isTrackingEdit());
    EXPECT_FALSE(slider->cancelEdit());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(9));
    EXPECT_EQ(finished.size(), 1u); // the release commits nothing
}

TEST_F(StrokeWidthSliderTests, RefusedPressesMoveNothing) {
    slider->beginEdit = [] { return std::optional<QUuid>(); };
    QTest::mousePress(slider, Qt::LeftButton, {}, at(15));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(15));
    EXPECT_EQ(slider->value(), 4);
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(slider->cancelEdit());
}

TEST_F(StrokeWidthSliderTests, KeyboardStepsAreNotTrackedEdits) {
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_EQ(trackingSeen.size(), 1u);
    EXPECT_FALSE(trackingSeen[0]);
}

} // namespace
} // namespace vistrel
