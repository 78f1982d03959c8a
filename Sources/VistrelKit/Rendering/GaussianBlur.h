#pragma once

#include <QImage>

namespace vistrel {

// Our own Gaussian blur: three running box passes each way approximate a Gaussian of the given
// standard deviation, so the cost grows with the area and never with the radius. Edge pixels
// repeat outward. Rows and columns are spread over all cores without changing a pixel: every
// output pixel depends on its input alone.
namespace GaussianBlur {

// Every channel of an 8-bit image of four bytes a pixel (premultiplied formats stay
// premultiplied); other formats are converted to ARGB32 premultiplied first.
QImage blurred(const QImage& image, double sigma);

// One 8-bit channel blurred in place: the alpha of a shadow.
void blurChannel(QImage& alpha8, double sigma);

} // namespace GaussianBlur

} // namespace vistrel
