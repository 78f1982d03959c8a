#pragma once

#include <QImage>

namespace vistrel {

// The fixed synthetic image of a "--sample" run: 1200 by 800 pixels, sRGB, drawn the same way
// every time; only the text colours follow the appearance.
struct SampleImage {
    static constexpr int width = 1200;
    static constexpr int height = 800;
    static QImage make();
};

} // namespace vistrel
