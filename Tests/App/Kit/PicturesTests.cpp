#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Kit/Pictures/VisualChoices.h"
#include "KitFixture.h"
#include "VistrelKit/Editing/AnnotationStyle.h"
#include "VistrelKit/Output/OutputStyle.h"

#include <QPainter>

namespace vistrel {
namespace {

class PicturesTests : public KitTest {};

TEST_F(PicturesTests, UnknownSymbolsHaveNoImage) {
    EXPECT_TRUE(SymbolImage::named("doc.on.doc"));
    EXPECT_FALSE(SymbolImage::named("no.such.symbol"));
}

TEST_F(PicturesTests, OptionPicturesAreCachedPerAppearance) {
    const qint64 light = VisualChoices::image(VisualChoices::Kind::redaction, 0).cacheKey();
    EXPECT_EQ(VisualChoices::image(VisualChoices::Kind::redaction, 0).cacheKey(), light);
    ChromeEnvironment::shared().setAppearance(Appearance::dark);
    const qint64 dark = VisualChoices::image(VisualChoices::Kind::redaction, 0).cacheKey();
    EXPECT_NE(dark, light);
    ChromeEnvironment::shared().setAppearance(Appearance::light);
    EXPECT_EQ(VisualChoices::image(VisualChoices::Kind::redaction, 0).cacheKey(), light);
}

TEST_F(PicturesTests, AspectPicturesKeepTheirRatios) {
    EXPECT_NEAR(VisualChoices::aspectSize(3).width(), 28, 1e-9);
    EXPECT_NEAR(VisualChoices::aspectSize(3).height(), 15.75, 1e-9);
    for (const int index : {0, 5, 9}) {
        EXPECT_NEAR(VisualChoices::aspectSize(index).width(), 23.8, 1e-9);
        EXPECT_NEAR(VisualChoices::aspectSize(index).height(), 17, 1e-9);
    }
}

TEST_F(PicturesTests, DecorateGivesEachItemItsPicture) {
    KeyboardPopUpButton popUp;
    popUp.addItems({"a", "b", "c", "d", "e"});
    VisualChoices::decorate(popUp, VisualChoices::Kind::layout, true);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(popUp.itemIcon(index).cacheKey(),
                  VisualChoices::image(VisualChoices::Kind::layout, index).cacheKey());
    EXPECT_TRUE(popUp.isIconOnly());
}

TEST_F(PicturesTests, FramelessOutputStyleShowsASquareCardInsetByTwo) {
    const QImage picture =
        VisualChoices::frame(OutputStyle{}).pixmap(VisualChoices::frameSize).toImage();
    EXPECT_EQ(picture.pixelColor(1, 20), Chrome::context().resolved());
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white)); // square corner
    EXPECT_EQ(picture.pixelColor(10, 21), QColor(Qt::white));
}

TEST_F(PicturesTests, AnnotationStylePicturesFollowKindAndFill) {
    const auto centre = [](const AnnotationStyle& style) {
        const QImage image =
            VisualChoices::annotation(style).pixmap(VisualChoices::annotationSize).toImage();
        return image.pixelColor(24, 14);
    };
    AnnotationStyle rectangle;
    rectangle.kind = AnnotationKind::rectangle;
    rectangle.color = {0, 0, 1};
    rectangle.fillStyle = ShapeFillStyle::solid;
    EXPECT_EQ(centre(rectangle), QColor(0, 0, 255));
    rectangle.fillStyle = ShapeFillStyle::outline;
    EXPECT_EQ(centre(rectangle), Chrome::context().resolved());
    rectangle.fillStyle = ShapeFillStyle::solidOutline;
    const QColor tinted = centre(rectangle);
    EXPECT_GT(tinted.blue(), tinted.red());
    EXPECT_GT(tinted.red(), 100); // 30 % of the colour over the tile
}

TEST_F(PicturesTests, InkSwatchFadesWhenDisabled) {
    CurrentInkButton button("square", "Ink");
    button.setImage(std::nullopt);
    button.setInk(InkColor::black);
    button.resize(34, 34);
    button.setEnabled(false);
    const QImage image = button.grab().toImage();
    const QColor background = image.pixelColor(1, 1);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // Black at 0.35 over the background leaves 65 % of it.
    EXPECT_NEAR(centre.red(), 0.65 * background.red(), 8)
        << centre.name(QColor::HexArgb).toStdString() << " over "
        << background.name(QColor::HexArgb).toStdString();
}

} // namespace
} // namespace vistrel
