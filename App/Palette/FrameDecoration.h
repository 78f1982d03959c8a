#pragma once

#include "App/Palette/EffectLayer.h"

#include <QSizeF>

#include <memory>

namespace vistrel {

// The decoration round a shot image as effect layers: a "frame" layer holding the "ring" that
// outlines the image and the "keyline" just outside it, both in the frame's own y-up space.
namespace FrameDecoration {

std::unique_ptr<EffectLayer> make(bool dark, bool contrast);
// Lays the ring and keyline out round an image of `size`.
void layOut(EffectLayer& frame, QSizeF size);
// The same for the ring or the keyline alone.
void layOutPart(EffectLayer& part, QSizeF size);
// The ring's outline round an image of `size`.
QPainterPath outline(QSizeF size);

} // namespace FrameDecoration

} // namespace vistrel
