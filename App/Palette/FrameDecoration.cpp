#include "App/Palette/FrameDecoration.h"

#include "VistrelKit/Shot/ShotFrameOutline.h"

#include <algorithm>

namespace vistrel::FrameDecoration {

std::unique_ptr<EffectLayer> make(bool dark, bool contrast) {
    auto frame = std::make_unique<EffectLayer>(QStringLiteral("frame"));
    auto ring = std::make_unique<EffectLayer>(QStringLiteral("ring"));
    ring->strokeColor = QColor::fromRgbF(1, 1, 1, contrast ? 0.9 : 0.55);
    ring->lineWidth = 1;
    auto keyline = std::make_unique<EffectLayer>(QStringLiteral("keyline"));
    keyline->strokeColor = QColor::fromRgbF(0, 0, 0, dark ? 0.45 : 0.18);
    keyline->lineWidth = 1;
    frame->addSublayer(std::move(keyline));
    frame->addSublayer(std::move(ring));
    return frame;
}

QPainterPath outline(QSizeF size) {
    return ShotFrameOutline(QRectF(QPointF(), size)).path;
}

void layOutPart(EffectLayer& part, QSizeF size) {
    const QRectF bounds(QPointF(), size);
    part.frame = bounds;
    if (part.name == QStringLiteral("ring")) {
        part.path = outline(size);
    } else {
        QPainterPath keyline;
        keyline.addRoundedRect(bounds.adjusted(-1.25, -1.25, 1.25, 1.25), 7.25, 7.25);
        part.path = keyline;
    }
}

void layOut(EffectLayer& frame, QSizeF size) {
    for (const auto& part : frame.sublayers())
        layOutPart(*part, size);
}

} // namespace vistrel::FrameDecoration
