#include "VistrelKit/Guides/GuideRenderer.h"

#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QColorSpace>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// The page is laid out y-up from the bottom left, as the format's rectangles are given; Qt
// draws y-down, so every rectangle is flipped once here.
constexpr double pageHeight = 1080;

QRectF flipped(double x, double y, double width, double height) {
    return {x, pageHeight - y - height, width, height};
}

struct PageColors {
    QColor background;
    QColor primary;
    QColor secondary;
};

QColor grey(double level) {
    const int value = qRound(level * 255);
    return {value, value, value};
}

PageColors colorsOf(GuideDocument::Theme theme) {
    if (theme == GuideDocument::Theme::dark)
        return {grey(0.075), grey(0.94), grey(0.7)};
    return {grey(0.98), grey(0.12), grey(0.4)};
}

QFont pageFont(int pixelSize) {
    QFont font;
    // Latin in the pinned face; Hangul and other scripts it lacks fall back to Noto CJK.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK KR")});
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct TextBlock {
    QString text;
    int fontPixels;
    QColor color;
    double width;
    double largestHeight;
    double smallestFrameHeight;
};

// QTextLayout breaks lines only at U+2028: every separator of a body becomes one, each a break
// of its own, as the line limit counts them.
QString withLineSeparators(QString text) {
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        if ((unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2029)
            c = QChar::LineSeparator;
    }
    return text;
}

// A text laid out in its block's width; none when it needs more than the block allows.
class LaidOutText {
public:
    static std::optional<LaidOutText> make(const TextBlock& block) {
        LaidOutText laidOut(block);
        if (laidOut.m_needed > block.largestHeight)
            return std::nullopt;
        return laidOut;
    }

    // The needed height raised to a whole number, plus 8, and at least the block's smallest.
    double frameHeight() const {
        return std::max(std::ceil(m_needed) + 8, m_block.smallestFrameHeight);
    }

    void draw(QPainter& painter, QPointF topLeft) const {
        painter.setPen(m_block.color);
        m_layout->draw(&painter, topLeft);
    }

private:
    explicit LaidOutText(const TextBlock& block)
        : m_block(block)
        , m_layout(std::make_shared<QTextLayout>(withLineSeparators(block.text),
                                                 pageFont(block.fontPixels))) {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        double y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            line.setLineWidth(block.width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
        m_needed = y;
    }

    TextBlock m_block;
    std::shared_ptr<QTextLayout> m_layout;
    double m_needed = 0;
};

// Restores the painter however painting ends.
class SavedPainterState {
public:
    explicit SavedPainterState(QPainter& painter)
        : m_painter(painter) {
        m_painter.save();
    }
    ~SavedPainterState() { m_painter.restore(); }
    SavedPainterState(const SavedPainterState&) = delete;
    SavedPainterState& operator=(const SavedPainterState&) = delete;

private:
    QPainter& m_painter;
};

GuideWorkFailure workFailure(const std::variant<ImageFailure, DocumentFailure>& failure) {
    return std::visit([](auto kind) { return GuideWorkFailure(kind); }, failure);
}

Result<void, GuideWorkFailure> drawImage(const RenderSnapshot& image, const QRectF& area,
                                         QPainter& painter) {
    const ShotDocument& shot = image.document();
    const auto projection = OutputProjection::make(shot.outputRect(), shot.edits.output);
    if (!projection)
        return failure(workFailure(projection.error()));
    const PixelSize natural = projection->pixelSize();
    const double scale =
        std::min(area.width() / double(natural.width), area.height() / double(natural.height));
    const PixelSize drawn{std::max<std::int64_t>(1, std::int64_t(scale * natural.width)),
                          std::max<std::int64_t>(1, std::int64_t(scale * natural.height))};
    const auto rendered = ImageRenderer::render(image, drawn);
    if (!rendered)
        return failure(workFailure(rendered.error()));
    const QRectF target(area.center().x() - drawn.width / 2.0,
                        area.center().y() - drawn.height / 2.0, double(drawn.width),
                        double(drawn.height));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *rendered);
    return {};
}

} // namespace

Result<void, GuideWorkFailure> GuideRenderer::paint(const GuideSnapshot& guide, qsizetype index,
                                                    QPainter& painter) {
    checkCancellation();
    const auto document = guide.document().validated();
    if (!document)
        return failure(GuideWorkFailure(document.error()));
    const Failure<GuideWorkFailure> refused{GuideFailure::invalid};
    const qsizetype count = qsizetype(document->steps.size());
    if (index < 0 || index >= count)
        return refused;
    const GuideStep& step = document->steps[std::size_t(index)];
    const auto image = guide.resources().constFind(step.resourceID);
    if (image == guide.resources().cend())
        return refused;
    const PageColors colors = colorsOf(document->theme);
    const QString number = QString::number(index + 1);

    const auto guideTitle =
        LaidOutText::make({document->title.isEmpty() ? QStringLiteral("Ombrix") : document->title,
                           22, colors.secondary, 1160, 66, 30});
    const auto counter = LaidOutText::make({number + QStringLiteral(" / ") + QString::number(count),
                                            22, colors.secondary, 128, 40, 30});
    const auto stepTitle = LaidOutText::make(
        {step.title.isEmpty() ? number : step.title, 32, colors.primary, 1312, 116, 40});
    std::optional<LaidOutText> body;
    if (!step.body.isEmpty()) {
        body = LaidOutText::make({step.body, 22, colors.secondary, 1312, 290, 30});
        if (!body)
            return refused;
    }
    if (!guideTitle || !counter || !stepTitle)
        return refused;

    const SavedPainterState saved(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, pixelSize.width, pixelSize.height), colors.background);
    guideTitle->draw(painter, flipped(64, 980, 1160, guideTitle->frameHeight()).topLeft());
    counter->draw(painter, flipped(1260, 1000, 128, counter->frameHeight()).topLeft());
    const double stepTitleHeight = stepTitle->frameHeight();
    stepTitle->draw(painter, flipped(64, 950 - stepTitleHeight, 1312, stepTitleHeight).topLeft());
    const double c = 950 - (stepTitleHeight + 14);
    double t = c;
    if (body) {
        const double bodyHeight = body->frameHeight();
        body->draw(painter, flipped(64, c - bodyHeight, 1312, bodyHeight).topLeft());
        t = c - (bodyHeight + 24);
    }
    if (auto drawn = drawImage(*image, flipped(64, 64, 1312, t - 64), painter); !drawn)
        return drawn;
    checkCancellation();
    return {};
}

Result<QImage, GuideWorkFailure> GuideRenderer::page(const GuideSnapshot& guide, qsizetype index) {
    QImage image(int(pixelSize.width), int(pixelSize.height),
                 QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return failure(GuideWorkFailure(ImageFailure::invalidSize));
    image.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&image);
    if (auto painted = paint(guide, index, painter); !painted)
        return failure(painted.error());
    painter.end();
    return image;
}

} // namespace vistrel
