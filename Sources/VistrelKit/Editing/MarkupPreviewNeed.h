#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Document/ImageAsset.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace vistrel {

// What makes the canvas's preview resources differ: only mosaic sizes, blur radii, whether a
// lens needs the full source, the pictures and the smoothed pen strokes, over one asset
// object. Moving, recolouring or retyping annotations leaves it unchanged.
struct MarkupPreviewNeed {
    struct Pen {
        QUuid id;
        std::vector<PixelPoint> points;
        double strength = 0;

        bool operator==(const Pen&) const = default;
    };

    const ImageAsset* asset = nullptr; // compared by identity
    std::vector<std::int64_t> mosaic;  // ascending, distinct
    std::vector<double> blur;          // ascending, distinct
    bool source = false;
    std::vector<QString> images; // "ID:identity", ascending, distinct
    std::vector<Pen> pens;       // drawing order

    static MarkupPreviewNeed of(const ImageAsset& asset,
                                const std::vector<Annotation>& annotations);

    bool operator==(const MarkupPreviewNeed&) const = default;
};

} // namespace vistrel
