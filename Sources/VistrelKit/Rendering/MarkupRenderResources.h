#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Rendering/SourceViewports.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace vistrel {

// What drawing a shot's annotations needs that is costly to make, made once before drawing:
// the source that magnifiers and redactions sample, one mosaic per rounded block size, one
// blurred cut-out per blur radius, the decoded pictures and the smoothed pen paths. An
// immutable value; a later preparation of the same asset may take its entries over (the
// editor's live preview passes its previous set).
class MarkupRenderResources {
public:
    using Failure = std::variant<ImageFailure, DocumentFailure>;
    // The source rectangles to blur, by hiding blur radius.
    using BlurRegions = std::map<double, PixelRect>;

    struct PenPath {
        std::vector<PixelPoint> points;
        double strength = 0;
        QPainterPath path; // source pixels, y down
    };

    // The memory one preparation may commit, taken-over entries included.
    static constexpr std::int64_t budgetBytes = 268'435'456;
    // Below this radius a Gaussian leaves small screen text legible.
    static constexpr double leastHidingBlurRadius = 6;

    // The blur a redaction is drawn with, in source pixels: its stored radius, raised so that
    // whatever fits inside it stays unreadable (text of twice the size on a 2x display fills a
    // redaction twice the size). The key of its entries in `blurs` and `blurRects`.
    static double hidingBlurRadius(const Annotation& annotation);

    // Prepares everything the annotations need, in drawing order; with `blurRegions` only those
    // regions are blurred, else the whole source. Fails with the first refused charge
    // (invalidSize), an undecodable picture (unreadable), a picture missing from `assets` or a
    // refused pen stroke (invalid). Throws CancellationError when the running task is cancelled.
    static Result<MarkupRenderResources, Failure>
    prepare(const ImageAsset& asset, const std::vector<Annotation>& annotations,
            const DocumentAssets& assets, const MarkupRenderResources* reusing = nullptr,
            const std::optional<BlurRegions>& blurRegions = std::nullopt);

    // The 64-pixel-aligned neighbourhoods of the blur redactions visible in the canvas
    // rectangle, for a render at `scale`; the grid starts at the source's left and bottom.
    static BlurRegions blurRegions(const std::vector<Annotation>& annotations, PixelSize sourceSize,
                                   const PixelRect& canvasRect, double scale);

    const QUuid& assetIdentity() const { return m_assetIdentity; }
    bool samplesFullSource() const { return m_samplesFullSource; }
    // The full source when something samples it, else the asset's preview.
    const QImage& source() const { return m_source; }
    const std::map<int, SourceViewport>& mosaics() const { return m_mosaics; }
    const std::map<double, QImage>& blurs() const { return m_blurs; }
    const std::map<double, PixelRect>& blurRects() const { return m_blurRects; }
    const std::map<QUuid, QImage>& images() const { return m_images; }
    const std::map<QUuid, QString>& imageIdentities() const { return m_imageIdentities; }
    const std::map<QUuid, PenPath>& penPaths() const { return m_penPaths; }

    // The prepared path while it still matches the stroke's points and smoothing.
    std::optional<QPainterPath> penPath(const Annotation& annotation) const;
    // Bytes of the mosaics, blurs, distinct pictures and pen paths; the source is not counted.
    std::int64_t byteCount() const;

private:
    friend class ResourcePreparation;

    QUuid m_assetIdentity;
    bool m_samplesFullSource = false;
    QImage m_source;
    std::map<int, SourceViewport> m_mosaics;
    std::map<double, QImage> m_blurs;
    std::map<double, PixelRect> m_blurRects;
    std::map<QUuid, QImage> m_images;
    std::map<QUuid, QString> m_imageIdentities;
    std::map<QUuid, PenPath> m_penPaths;
};

} // namespace vistrel
