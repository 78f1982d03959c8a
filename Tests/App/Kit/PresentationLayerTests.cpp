#include "App/Kit/Motion/PresentationLayer.h"
#include "App/Kit/Motion/PresentationLayerView.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace vistrel {
namespace {

const QString opacity = QStringLiteral("opacity");

// A tree on a clock of the test's: a root with one named sublayer.
struct Tree {
    Tree() {
        root.setClock([this] { return now; });
        child = &root.addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("child")));
    }

    PresentationAnimation fade(double duration) const {
        return PresentationAnimation::basic(opacity, 1, 0, now, duration, LayerTiming::linear());
    }

    double now = 50;
    PresentationLayer root{QStringLiteral("root")};
    PresentationLayer* child = nullptr;
};

TEST(PresentationLayer, ACompletionRunsOnceWhenItsAnimationEndsOrGoes) {
    Tree tree;
    int ended = 0;
    tree.child->addAnimation(QStringLiteral("fade"), tree.fade(0.5), [&] { ++ended; });
    tree.now += 0.49;
    tree.root.tick();
    EXPECT_EQ(ended, 0);
    EXPECT_NEAR(tree.child->presented(tree.now).opacity, 0.02, 1e-9);
    tree.now += 0.01;
    tree.root.tick();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(tree.root.isAnimating());
    tree.root.tick();
    EXPECT_EQ(ended, 1);

    // Replaced, removed, or removed with the others: each completion runs at once, once.
    int replaced = 0;
    int removed = 0;
    tree.child->addAnimation(QStringLiteral("fade"), tree.fade(1), [&] { ++replaced; });
    tree.child->addAnimation(QStringLiteral("fade"), tree.fade(1), [&] { ++removed; });
    EXPECT_EQ(replaced, 1);
    tree.child->addAnimation(QStringLiteral("other"), tree.fade(1), [&] { ++removed; });
    tree.child->removeAllAnimations();
    EXPECT_EQ(removed, 2);
    tree.child->removeAnimation(QStringLiteral("fade"));
    EXPECT_EQ(removed, 2);
}

TEST(PresentationLayer, AGroupPlaysItsMembersAndEndsWithTheLongest) {
    Tree tree;
    int ended = 0;
    tree.child->addAnimationGroup(QStringLiteral("shrink"),
                                  {PresentationAnimation::sampled(QStringLiteral("bounds.width"),
                                                                  {100, 40, 20}, tree.now, 0.4),
                                   tree.fade(0.8)},
                                  [&] { ++ended; });
    EXPECT_EQ(tree.child->animation(QStringLiteral("shrink"))->keyPath,
              QStringLiteral("bounds.width"));
    EXPECT_NEAR(tree.child->presented(tree.now + 0.1).frame.width(), 70, 1e-9);
    // The width is over and shows its model value; the fade still runs.
    tree.now += 0.5;
    tree.root.tick();
    EXPECT_EQ(tree.child->presented(tree.now).frame.width(), 0);
    EXPECT_NEAR(tree.child->presentedValue(opacity), 0.375, 1e-9);
    EXPECT_EQ(ended, 0);
    tree.now += 0.3;
    tree.root.tick();
    EXPECT_EQ(ended, 1);
}

TEST(PresentationLayer, TheTreeSharesItsRootsClockAndChangesAndFindsLayersByName) {
    Tree tree;
    auto later = std::make_unique<PresentationLayer>(QStringLiteral("later"));
    auto* grandchild =
        &later->addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("deep")));
    tree.child->addSublayer(std::move(later));
    EXPECT_EQ(grandchild->now(), 50);
    EXPECT_EQ(tree.root.find(QStringLiteral("deep")), grandchild);
    EXPECT_EQ(tree.root.find(QStringLiteral("none")), nullptr);
    EXPECT_EQ(grandchild->superlayer()->superlayer(), tree.child);

    int changes = 0;
    QObject::connect(&tree.root, &PresentationLayer::changed, [&] { ++changes; });
    grandchild->setValue(opacity, 0.5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tree.child->value(opacity), 1);
    EXPECT_EQ(tree.child->value(QStringLiteral("transform")), 1);
    EXPECT_EQ(tree.child->value(QStringLiteral("cornerRadius")), 0);
}

TEST(PresentationLayer, AnAnimationRunsOnTheAnimationTimerUntilItIsOver) {
    PresentationLayer layer;
    int ended = 0;
    layer.addAnimation(
        QStringLiteral("fade"),
        PresentationAnimation::basic(opacity, 1, 0, layer.now(), 0.05, LayerTiming::linear()),
        [&] { ++ended; });
    runUntil([&] { return ended == 1; });
    EXPECT_FALSE(layer.isAnimating());
}

// What a y-up tree draws, seen in the view's y-down pixels.
QImage drawn(PresentationLayerView& view) {
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return canvas;
}

TEST(PresentationLayerView, SublayersLieInTheirSuperlayersYUpSpaceUnderItsMask) {
    PresentationLayerView view;
    view.resize(100, 100);
    view.root().setFrame(QRectF(0, 0, 100, 100));
    auto& box = view.root().addSublayer(std::make_unique<PresentationLayer>());
    box.setFrame(QRectF(10, 10, 40, 20));
    box.setBackground(Qt::red);
    QImage canvas = drawn(view);
    EXPECT_EQ(canvas.pixelColor(20, 80), QColor(Qt::red)); // near the bottom left
    EXPECT_EQ(qAlpha(canvas.pixel(20, 20)), 0);

    // A mask on the root cuts its sublayers too.
    QPainterPath left;
    left.addRect(0, 0, 30, 100);
    view.root().setMask(left);
    canvas = drawn(view);
    EXPECT_EQ(canvas.pixelColor(20, 80), QColor(Qt::red));
    EXPECT_EQ(qAlpha(canvas.pixel(40, 80)), 0);
}

} // namespace
} // namespace vistrel
