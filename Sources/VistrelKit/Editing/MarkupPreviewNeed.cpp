#include "VistrelKit/Editing/MarkupPreviewNeed.h"

#include "VistrelKit/Rendering/MarkupRenderResources.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

template <class T>
void sortUnique(std::vector<T>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

} // namespace

MarkupPreviewNeed MarkupPreviewNeed::of(const ImageAsset& asset,
                                        const std::vector<Annotation>& annotations) {
    MarkupPreviewNeed need;
    need.asset = &asset;
    for (const Annotation& annotation : annotations) {
        if (annotation.kind == AnnotationKind::redact) {
            if (annotation.redactionStyle == RedactionStyle::mosaic &&
                std::isfinite(annotation.mosaicBlockSize))
                need.mosaic.push_back(std::int64_t(std::round(annotation.mosaicBlockSize)));
            else if (annotation.redactionStyle == RedactionStyle::blur)
                need.blur.push_back(MarkupRenderResources::hidingBlurRadius(annotation));
        }
        if (annotation.kind == AnnotationKind::magnifier)
            need.source = true;
        const auto resource = annotation.imageResourceID();
        const auto identity = annotation.imageContentIdentity();
        if (resource && identity)
            need.images.push_back(resource->toString(QUuid::WithoutBraces).toUpper() + ":" +
                                  *identity);
        const auto smoothing = annotation.appearance.penSmoothing;
        if (annotation.kind == AnnotationKind::pen && smoothing && *smoothing > 0)
            need.pens.push_back({annotation.id, annotation.points, *smoothing});
    }
    sortUnique(need.mosaic);
    sortUnique(need.blur);
    sortUnique(need.images);
    return need;
}

} // namespace vistrel
