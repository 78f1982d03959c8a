#include "App/Capture/Overlay/SelectionView.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

QImage filledImage(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

TEST(SelectionView, IgnoresAFrozenImageOfAnotherPixelSize) {
    SelectionView view({}, Rect(0, 0, 200, 100), 2, std::nullopt, CaptureMode::region, {}, 100);
    EXPECT_EQ(view.displayPixelSize(), (PixelSize{400, 200}));
    view.receive(filledImage(400, 199, Qt::white));
    EXPECT_TRUE(view.image().isNull());
    view.receive(filledImage(400, 200, Qt::white));
    EXPECT_FALSE(view.image().isNull());
}

TEST(SelectionView, DisplayModeConfirmsTheDisplayFrame) {
    SelectionView view(filledImage(200, 100, Qt::white), Rect(50, 20, 200, 100), 1, std::nullopt,
                       CaptureMode::display, {}, 100);
    std::optional<Rect> confirmed;
    view.callbacks().finish = [&](const Rect& rect, const std::optional<SelectionWindow>&) {
        confirmed = rect;
    };
    view.completeSelection();
    EXPECT_EQ(confirmed, Rect(50, 20, 200, 100));
}

} // namespace
} // namespace vistrel
