// The eyedropper and the ruler read the shot instead of marking it. Colours come from the
// rendered output (frame, annotations and redactions as they will be exported), through a
// sampler built in the background for each document state; the ruler measures in source and
// in output pixels. Both show their readings in a panel at the top left of what is visible.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "App/Kit/Chrome/ChromeFont.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vistrel {

namespace {

// What the sampler build reports when the shot cannot be rendered.
struct SamplerUnavailable {};

constexpr double panelMargin = 12;
constexpr double panelPaddingX = 10;
constexpr double panelPaddingY = 8;
constexpr double crosshairArm = 8;

QString details(const PixelMeasurement& measurement) {
    return QString::asprintf("%.2f × %.2f · ↗ %.2f · %.1f°", measurement.width(),
                             measurement.height(), measurement.distance(),
                             measurement.angleDegrees());
}

QFont panelFont() {
    return ChromeFont::tabularDigits(11, QFont::Medium);
}

} // namespace

bool EditorCanvas::PixelNeed::operator==(const PixelNeed& other) const {
    return sameRenderState(snapshot, other.snapshot);
}

EditorCanvas::PixelPreparation& EditorCanvas::pixelPreparation() {
    if (!m_pixelPreparation) {
        m_pixelPreparation = std::make_unique<PixelPreparation>([](const PixelNeed& need) {
            auto sampler = RenderedPixelSampler::make(need.snapshot);
            if (!sampler)
                throw SamplerUnavailable{};
            return *std::move(sampler);
        });
        QPointer<EditorCanvas> self(this);
        m_pixelPreparation->setOnResult([self](const PixelNeed& need, const auto& result) {
            if (self)
                self->pixelSamplerDelivered(need, result);
        });
    }
    return *m_pixelPreparation;
}

// The sampler exists only while the eyedropper is the tool, and only for the current state.
void EditorCanvas::preparePixelSampler() {
    if (m_tool != EditorTool::eyedropper) {
        if (m_pixelNeed || (m_pixelPreparation && m_pixelPreparation->isPreparing()))
            dropPixelSampler();
        return;
    }
    if (m_pixelNeed && showsCurrentState(m_pixelNeed->snapshot))
        return;
    m_pixelSampler.reset();
    m_sampledPixel.reset();
    pixelPreparation().request(PixelNeed{m_session->snapshot()});
}

void EditorCanvas::dropPixelSampler() {
    if (m_pixelPreparation)
        m_pixelPreparation->cancel();
    m_pixelNeed.reset();
    m_pixelSampler.reset();
    m_sampledPixel.reset();
}

void EditorCanvas::pixelSamplerDelivered(const PixelNeed& need,
                                         const PixelPreparation::PreparationResult& result) {
    // A build for a state that is gone (the document changed meanwhile) is of no use.
    if (m_tool != EditorTool::eyedropper || !showsCurrentState(need.snapshot))
        return;
    m_pixelNeed = need;
    m_pixelSampler = result ? *result : nullptr;
    updatePixelSample();
    update();
}

Task<void> EditorCanvas::waitForPixelSampler() {
    preparePixelSampler();
    if (m_pixelPreparation)
        co_await m_pixelPreparation->waitUntilIdle();
}

// Output pixels of a source point: through the output style, else relative to the crop.
PixelPoint EditorCanvas::outputPixel(PixelPoint source) const {
    if (const auto projection = outputProjection())
        return projection->outputPoint(source);
    if (const auto& crop = edits().crop)
        return {source.x - crop->x, source.y - crop->y};
    return source;
}

void EditorCanvas::updatePixelSample() {
    if (!m_pixelNeed || !showsCurrentState(m_pixelNeed->snapshot) || !m_pixelSampler ||
        !m_pixelHover) {
        m_sampledPixel.reset();
        return;
    }
    m_sampledPixel = m_pixelSampler->pixel(outputPixel(*m_pixelHover));
}

void EditorCanvas::hoverPixel(std::optional<PixelPoint> point) {
    m_pixelHover = point;
    if (point) {
        preparePixelSampler();
        updatePixelSample();
    }
    update();
}

void EditorCanvas::pressEyedropper(PixelPoint p, bool option) {
    m_pixelHover = p;
    preparePixelSampler();
    updatePixelSample();
    if (const auto ink = m_sampledPixel ? m_sampledPixel->ink() : std::nullopt) {
        m_settings.ink = *ink;
        m_settings.drawingInk = *ink;
        if (option) {
            const auto save = onSaveSample;
            if (!save || !save(*ink))
                refuse();
        }
        notifyTool();
    }
    update();
}

bool EditorCanvas::copySampleColor() {
    updatePixelSample();
    Pasteboard* pasteboard = m_services.objectPasteboard;
    if (!m_sampledPixel || !pasteboard)
        return false;
    const QString hex =
        m_sampledPixel->alpha == 255 ? m_sampledPixel->hexRGB() : m_sampledPixel->hexRGBA();
    pasteboard->clearContents();
    return pasteboard->writeItem(PasteboardItem::withString(hex));
}

bool EditorCanvas::saveSampleColor() {
    const auto ink = m_sampledPixel ? m_sampledPixel->ink() : std::nullopt;
    const auto save = onSaveSample;
    return ink && save && save(*ink);
}

void EditorCanvas::measure(PixelPoint p) {
    const PixelPoint start = m_measurementStart.value_or(p);
    auto measured = PixelMeasurement::make(start, p);
    m_measurement = measured ? std::optional(*measured) : std::nullopt;
    update();
}

bool EditorCanvas::saveMeasurement() {
    if (!m_measurement)
        return false;
    const QString label =
        L10n::pixelMeasurementSource(QString::asprintf("%.2f", m_measurement->distance()));
    const auto made = m_measurement->annotations(label, canvasRect(), m_settings.ink);
    EditState changed = edits();
    if (made)
        changed.annotations.insert(changed.annotations.end(), made->begin(), made->end());
    if (!made || !m_session->commit(changed)) {
        refuse();
        return false;
    }
    prepareMarkup();
    m_measurement.reset();
    m_measurementStart.reset();
    Selection added;
    for (const Annotation& annotation : *made)
        added.insert(annotation.id);
    select(added, std::nullopt);
    update();
    notifyTool();
    return true;
}

QStringList EditorCanvas::pixelPanelLines() const {
    switch (m_tool) {
    case EditorTool::eyedropper: {
        if (!m_sampledPixel) {
            const bool loading = m_pixelPreparation && m_pixelPreparation->isPreparing();
            return {loading ? L10n::pixelSampleLoading() : L10n::pixelSampleHelp()};
        }
        const SampledPixel& s = *m_sampledPixel;
        return {QStringLiteral("%1  RGB %2, %3, %4  α %5/255")
                    .arg(s.hexRGBA())
                    .arg(s.red)
                    .arg(s.green)
                    .arg(s.blue)
                    .arg(s.alpha),
                QStringLiteral("x %1  y %2").arg(s.x).arg(s.y), L10n::pixelSampleHelp()};
    }
    case EditorTool::ruler: {
        if (!m_measurement)
            return {L10n::pixelMeasurementHelp()};
        QStringList lines{L10n::pixelMeasurementSource(details(*m_measurement))};
        if (const auto output = PixelMeasurement::make(outputPixel(m_measurement->start()),
                                                       outputPixel(m_measurement->end())))
            lines.append(L10n::pixelMeasurementOutput(details(*output)));
        lines.append(L10n::pixelMeasurementHelp());
        return lines;
    }
    case EditorTool::crop:
        return m_snapSummary ? QStringList{*m_snapSummary} : QStringList{};
    default:
        return {};
    }
}

void EditorCanvas::drawPixelTools(QPainter& painter) const {
    const QStringList lines = pixelPanelLines();
    if (lines.isEmpty())
        return;
    painter.save();
    const auto strokeTwice = [&](const QColor& over, double width, auto&& draw) {
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        draw();
        painter.setPen(QPen(over, width, Qt::SolidLine, Qt::RoundCap));
        draw();
    };
    if (m_tool == EditorTool::eyedropper && m_pixelHover) {
        const QPointF at = space().viewPoint(*m_pixelHover);
        strokeTwice(Qt::black, 1, [&] {
            painter.drawLine(at - QPointF(crosshairArm, 0), at + QPointF(crosshairArm, 0));
            painter.drawLine(at - QPointF(0, crosshairArm), at + QPointF(0, crosshairArm));
        });
    }
    if (m_tool == EditorTool::ruler && m_measurement) {
        const QPointF from = space().viewPoint(m_measurement->start());
        const QPointF to = space().viewPoint(m_measurement->end());
        strokeTwice(palette().color(QPalette::Highlight), 1.5, [&] { painter.drawLine(from, to); });
    }
    const QString text = lines.join('\n');
    const QFont font = panelFont();
    const QSizeF size = QFontMetricsF(font).boundingRect(QRectF(), 0, text).size();
    const QRect visibleArea = visibleRegion().boundingRect();
    const QRectF visible = visibleArea.isEmpty() ? QRectF(rect()) : QRectF(visibleArea);
    const QRectF panel(std::max(0.0, visible.left() + panelMargin),
                       std::max(0.0, visible.top() + panelMargin),
                       std::min(size.width() + 2 * panelPaddingX,
                                std::max(visible.width() - 2 * panelMargin, 20.0)),
                       size.height() + 2 * panelPaddingY);
    QColor background = palette().color(QPalette::Window);
    background.setAlphaF(0.96f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(panel, 8, 8);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRectF textRect =
        panel.adjusted(panelPaddingX, panelPaddingY, -panelPaddingX, -panelPaddingY);
    painter.setClipRect(textRect);
    painter.drawText(textRect, Qt::TextWordWrap, text);
    painter.restore();
}

} // namespace vistrel
