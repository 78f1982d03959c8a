#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Ink/InkPickerController.h"
#include "App/Kit/Pictures/VisualChoices.h"
#include "KitFixture.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Output/OutputStyle.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vistrel {
namespace {

// Every control of the kit on one canvas, rendered at a scale of 2 in each look and written
// to KitGallery/<look>.png for a person to look at.
class KitGalleryTests : public KitTest {
protected:
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();

    QImage render(QWidget& widget) {
        widget.adjustSize();
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Chrome::canvas().resolved());
        widget.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    std::unique_ptr<QWidget> gallery() {
        auto canvas = std::make_unique<QWidget>();
        auto* grid = new QGridLayout(canvas.get());
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setSpacing(12);

        auto* bar = new ChromeSurfaceView(ChromeSurfaceView::Kind::floatingBar);
        bar->setObjectName("bar");
        auto* barRow = new QHBoxLayout(bar);
        barRow->setContentsMargins(6, 6, 6, 6);
        barRow->addWidget(new ChromeButton("doc.on.doc", "Copy"));
        auto* selected = new ChromeButton("pin", "Pin");
        selected->setSelected(true);
        barRow->addWidget(selected);
        auto* disabled = new ChromeButton("trash", "Delete");
        disabled->setEnabled(false);
        barRow->addWidget(disabled);
        barRow->addWidget(Chrome::divider(22));
        auto* captioned = new ChromeButton("square.and.arrow.down", "Save");
        captioned->setCaption("Save");
        captioned->setFixedSize(captioned->sizeHint());
        barRow->addWidget(captioned);
        auto* primary = new ChromeButton("checkmark", "Done");
        primary->setPrimary(true);
        barRow->addWidget(primary);
        auto* ink = new CurrentInkButton("square", "Ink");
        ink->setImage(std::nullopt);
        ink->setInk({0.2, 0.6, 1});
        barRow->addWidget(ink);
        grid->addWidget(bar, 0, 0, 1, 2);

        auto* context = new ChromeSurfaceView(ChromeSurfaceView::Kind::context);
        context->setDrawsBorder(true);
        auto* contextRow = new QHBoxLayout(context);
        contextRow->setContentsMargins(8, 8, 8, 8);
        contextRow->addWidget(new ChromeTextButton("Cancel"));
        auto* emphasised = new ChromeTextButton("Export");
        emphasised->setEmphasized(true);
        contextRow->addWidget(emphasised);
        auto* minimal = new ChromeTextButton("Minimal");
        minimal->setMinimal(true);
        contextRow->addWidget(minimal);
        auto* dotted = new ChromeTextButton("Recording");
        dotted->setLeadingDotColor(QColor(0xE5, 0x48, 0x4D));
        contextRow->addWidget(dotted);
        auto* width = new StrokeWidthSlider;
        width->setRange(1, 20);
        width->setValue(4);
        width->setFixedWidth(76);
        contextRow->addWidget(width);
        grid->addWidget(context, 1, 0, 1, 2);

        auto* choices = new QWidget;
        auto* choiceRow = new QHBoxLayout(choices);
        for (int kind = 0; kind <= static_cast<int>(VisualChoices::Kind::aspect); ++kind) {
            auto* column = new QWidget;
            auto* pictures = new QVBoxLayout(column);
            pictures->setSpacing(2);
            for (int index = 0; index < 4; ++index) {
                auto* label = new QLabel;
                label->setPixmap(VisualChoices::image(static_cast<VisualChoices::Kind>(kind), index)
                                     .pixmap(VisualChoices::optionSize, 2.0));
                pictures->addWidget(label);
            }
            choiceRow->addWidget(column);
        }
        grid->addWidget(choices, 3, 0, 1, 2);

        auto* frames = new QWidget;
        auto* frameRow = new QHBoxLayout(frames);
        OutputStyle plain{};
        OutputStyle framed{};
        framed.frame = OutputFrame{};
        framed.frame->color = {0.31, 0.36, 0.84};
        OutputStyle gradient = framed;
        gradient.frame->background = OutputFrame::Background::gradient;
        for (const OutputStyle& style : {plain, framed, gradient}) {
            auto* label = new QLabel;
            label->setPixmap(VisualChoices::frame(style).pixmap(VisualChoices::frameSize, 2.0));
            frameRow->addWidget(label);
        }
        frameRow->addStretch();
        grid->addWidget(frames, 4, 0);

        grid->addWidget(new InkPickerController({1, 0.53, 0}, *defaults), 4, 1);
        return canvas;
    }
};

// The count of pixels from the left edge, at the vertical middle of `rect`, that differ from
// the pixel at its centre: the border's width in device pixels.
int borderPixels(const QImage& image, const QRect& rect) {
    const int y = (rect.top() + rect.height() / 2) * 2;
    const QRgb inside = image.pixel((rect.left() + 40) * 2, y);
    int count = 0;
    for (int x = rect.left() * 2; x < rect.left() * 2 + 8 && image.pixel(x, y) != inside; ++x)
        ++count;
    return count;
}

TEST_F(KitGalleryTests, EveryLookRendersAndKeepsItsBorders) {
    QDir().mkpath("KitGallery");
    const struct {
        const char* name;
        Appearance appearance;
        AccessibilityDisplayOptions options;
        int barBorder;
    } looks[] = {{"light", Appearance::light, {}, 1},
                 {"dark", Appearance::dark, {}, 1},
                 {"contrast", Appearance::light, {.increaseContrast = true}, 3}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        ChromeEnvironment::shared().setAppearance(look.appearance);
        setOptions(look.options);
        auto canvas = gallery();
        const QImage image = render(*canvas);
        ASSERT_TRUE(image.save(QStringLiteral("KitGallery/%1.png").arg(look.name)));
        const QWidget* bar = canvas->findChild<QWidget*>("bar");
        // The border lies within the bar's first device pixels, then the fill begins.
        EXPECT_EQ(borderPixels(image, bar->geometry()), look.barBorder);
        const QRgb fill = image.pixel((bar->x() + 40) * 2, (bar->y() + bar->height() / 2) * 2);
        const QColor expected = Chrome::surface().resolved();
        EXPECT_NEAR(qRed(fill), expected.red(), 8);
    }
}

} // namespace
} // namespace vistrel
