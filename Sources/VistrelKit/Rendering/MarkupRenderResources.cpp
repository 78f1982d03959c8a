#include "VistrelKit/Rendering/MarkupRenderResources.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Output/MarkupGeometry.h"
#include "VistrelKit/Rendering/GaussianBlur.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>
#include <set>

namespace vistrel {

namespace {

bool samplesSource(const Annotation& annotation) {
    return annotation.kind == AnnotationKind::magnifier ||
           (annotation.kind == AnnotationKind::redact &&
            annotation.redactionStyle != RedactionStyle::solid);
}

int mosaicKey(double blockSize) {
    return int(std::round(blockSize));
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The region of the source blurred as the whole source would be: the pixels around it feed
// the blur, the source flattened onto black, its edges repeated outward.
QImage blurredRegion(const QImage& source, const QRect& region, double radius) {
    const int room = int(std::ceil(3 * radius)) + 2;
    const QRect padded = region.adjusted(-room, -room, room, room) & source.rect();
    QImage flattened(padded.size(), QImage::Format_ARGB32_Premultiplied);
    flattened.fill(Qt::black);
    {
        QPainter painter(&flattened);
        painter.drawImage(QPoint(0, 0), source, padded);
    }
    QImage blurred = GaussianBlur::blurred(flattened, radius);
    QImage cut = blurred.copy(region.translated(-padded.topLeft()));
    cut.setColorSpace(QColorSpace::SRgb);
    return cut;
}

// The budget's estimate of a decoded picture: rows of 4 or 8 bytes a pixel by the PNG's bit
// depth, each raised to a multiple of 64.
std::int64_t pictureEstimate(const QByteArray& png, PixelSize size) {
    const int bytesPerPixel = png.size() > 24 && std::uint8_t(png.at(24)) > 8 ? 8 : 4;
    const std::int64_t row = (size.width * bytesPerPixel + 63) / 64 * 64;
    return row * size.height;
}

std::int64_t bytesOf(const QImage& image) {
    return std::int64_t(image.bytesPerLine()) * image.height();
}

} // namespace

class ResourcePreparation {
public:
    using Failure = MarkupRenderResources::Failure;

    ResourcePreparation(const ImageAsset& asset, const DocumentAssets& assets,
                        const MarkupRenderResources* reusing,
                        const std::optional<MarkupRenderResources::BlurRegions>& regions)
        : m_asset(asset)
        , m_assets(assets)
        , m_earlier(reusing && reusing->m_assetIdentity == asset.decodeCacheID() ? reusing
                                                                                 : nullptr)
        , m_regions(regions) {}

    Result<MarkupRenderResources, Failure> run(const std::vector<Annotation>& annotations) {
        checkCancellation();
        if (auto source = chooseSource(annotations); !source)
            return failure(source.error());
        if (m_earlier)
            for (const auto& [id, image] : m_earlier->m_images)
                if (const auto identity = m_earlier->m_imageIdentities.find(id);
                    identity != m_earlier->m_imageIdentities.end())
                    m_carryOver[identity->second] = image;
        for (const Annotation& annotation : annotations) {
            checkCancellation();
            if (auto prepared = prepare(annotation); !prepared)
                return failure(prepared.error());
        }
        checkCancellation();
        m_result.m_assetIdentity = m_asset.decodeCacheID();
        return std::move(m_result);
    }

private:
    Result<void, Failure> charge(std::int64_t bytes) {
        if (bytes > MarkupRenderResources::budgetBytes - m_used)
            return failure(ImageFailure::invalidSize);
        m_used += bytes;
        return {};
    }

    Result<void, Failure> chooseSource(const std::vector<Annotation>& annotations) {
        if (std::none_of(annotations.begin(), annotations.end(), samplesSource)) {
            m_result.m_source = m_asset.preview();
            return {};
        }
        m_result.m_samplesFullSource = true;
        if (m_earlier && m_earlier->m_samplesFullSource) {
            m_result.m_source = m_earlier->m_source;
            return {};
        }
        VISTREL_TRY(m_result.m_source, m_asset.image());
        return {};
    }

    Result<void, Failure> prepare(const Annotation& annotation) {
        switch (annotation.kind) {
        case AnnotationKind::pen:
            return preparePen(annotation);
        case AnnotationKind::redact:
            if (annotation.redactionStyle == RedactionStyle::mosaic)
                return prepareMosaic(annotation);
            if (annotation.redactionStyle == RedactionStyle::blur)
                return prepareBlur(annotation);
            return {};
        case AnnotationKind::image:
            return prepareImage(annotation);
        default:
            return {};
        }
    }

    Result<void, Failure> preparePen(const Annotation& annotation) {
        const std::optional<double> smoothing = annotation.appearance.penSmoothing;
        if (!smoothing || !(*smoothing > 0))
            return {};
        if (auto charged = charge(80 * std::int64_t(annotation.points.size())); !charged)
            return failure(charged.error());
        if (m_earlier)
            if (const auto earlier = m_earlier->m_penPaths.find(annotation.id);
                earlier != m_earlier->m_penPaths.end() && earlier->second.strength == *smoothing &&
                earlier->second.points == annotation.points) {
                m_result.m_penPaths[annotation.id] = earlier->second;
                return {};
            }
        VISTREL_TRY(QPainterPath path,
                    MarkupGeometry::smoothedPenPath(annotation.points, *smoothing));
        m_result.m_penPaths[annotation.id] = {annotation.points, *smoothing, std::move(path)};
        return {};
    }

    Result<void, Failure> prepareMosaic(const Annotation& annotation) {
        const int key = mosaicKey(annotation.mosaicBlockSize);
        if (m_result.m_mosaics.contains(key))
            return {};
        const QImage& source = m_result.m_source;
        if (auto charged = charge(std::int64_t((source.width() + key - 1) / key) *
                                  ((source.height() + key - 1) / key) * 4);
            !charged)
            return failure(charged.error());
        if (m_earlier)
            if (const auto earlier = m_earlier->m_mosaics.find(key);
                earlier != m_earlier->m_mosaics.end()) {
                m_result.m_mosaics[key] = earlier->second;
                return {};
            }
        VISTREL_TRY(SourceViewport mosaic,
                    SourceViewports::mosaicOverlay(source, annotation.mosaicBlockSize));
        m_result.m_mosaics[key] = std::move(mosaic);
        return {};
    }

    Result<void, Failure> prepareBlur(const Annotation& annotation) {
        const double key = MarkupRenderResources::hidingBlurRadius(annotation);
        if (m_result.m_blurs.contains(key))
            return {};
        PixelRect region{0, 0, double(m_asset.pixelSize().width),
                         double(m_asset.pixelSize().height)};
        if (m_regions) {
            const auto found = m_regions->find(key);
            if (found == m_regions->end())
                return {};
            region = found->second;
        }
        if (m_earlier) {
            const auto image = m_earlier->m_blurs.find(key);
            const auto rect = m_earlier->m_blurRects.find(key);
            if (image != m_earlier->m_blurs.end() && rect != m_earlier->m_blurRects.end() &&
                contains(rect->second, region)) {
                if (auto charged =
                        charge(std::int64_t(image->second.width()) * image->second.height() * 4);
                    !charged)
                    return failure(charged.error());
                m_result.m_blurs[key] = image->second;
                m_result.m_blurRects[key] = rect->second;
                return {};
            }
        }
        const QRect pixels(int(region.x), int(region.y), int(region.width), int(region.height));
        if (auto charged = charge(std::int64_t(pixels.width()) * pixels.height() * 4); !charged)
            return failure(charged.error());
        // The full source in source pixels: the preview never reaches here.
        QImage blurred = blurredRegion(m_result.m_source, pixels, key);
        checkCancellation();
        m_result.m_blurs[key] = std::move(blurred);
        m_result.m_blurRects[key] = region;
        return {};
    }

    Result<void, Failure> prepareImage(const Annotation& annotation) {
        const std::optional<QUuid> key = annotation.imageResourceID();
        const std::optional<QString> identity = annotation.imageContentIdentity();
        if (!key || !identity)
            return failure(ImageFailure::unreadable);
        if (const auto known = m_result.m_imageIdentities.find(*key);
            known != m_result.m_imageIdentities.end() && known->second != *identity)
            return failure(DocumentFailure::invalid);
        m_result.m_imageIdentities[*key] = *identity;

        QByteArray png;
        PixelSize size;
        if (annotation.image) {
            png = annotation.image->pngData();
            size = annotation.image->pixelSize();
        } else {
            VISTREL_TRY(const DocumentAsset asset, m_assets.asset(*annotation.imageReference));
            png = asset.pngData();
            size = asset.reference().pixelSize();
        }
        const std::int64_t estimate = pictureEstimate(png, size);
        const bool isNew = m_seen.insert(*identity).second;
        if (isNew)
            if (auto charged = charge(estimate); !charged)
                return failure(charged.error());

        QImage image;
        if (const auto carried = m_carryOver.find(*identity); carried != m_carryOver.end()) {
            image = carried->second;
        } else {
            image = QImage::fromData(png, "PNG");
            if (image.isNull() || image.width() != size.width || image.height() != size.height)
                return failure(ImageFailure::unreadable);
            m_carryOver[*identity] = image;
        }
        if (isNew && bytesOf(image) > estimate)
            if (auto charged = charge(bytesOf(image) - estimate); !charged)
                return failure(charged.error());
        m_result.m_images[*key] = image;
        return {};
    }

    const ImageAsset& m_asset;
    const DocumentAssets& m_assets;
    const MarkupRenderResources* m_earlier;
    const std::optional<MarkupRenderResources::BlurRegions>& m_regions;
    MarkupRenderResources m_result;
    std::map<QString, QImage> m_carryOver;
    std::set<QString> m_seen;
    std::int64_t m_used = 0;
};

Result<MarkupRenderResources, MarkupRenderResources::Failure>
MarkupRenderResources::prepare(const ImageAsset& asset, const std::vector<Annotation>& annotations,
                               const DocumentAssets& assets, const MarkupRenderResources* reusing,
                               const std::optional<BlurRegions>& blurRegions) {
    return ResourcePreparation(asset, assets, reusing, blurRegions).run(annotations);
}

MarkupRenderResources::BlurRegions
MarkupRenderResources::blurRegions(const std::vector<Annotation>& annotations, PixelSize sourceSize,
                                   const PixelRect& canvasRect, double scale) {
    const double width = double(sourceSize.width);
    const double height = double(sourceSize.height);
    const QRectF source(0, 0, width, height);
    const QRectF canvas(canvasRect.x, canvasRect.y, canvasRect.width, canvasRect.height);
    const double margin = std::max(2.0, std::ceil(4 / scale));
    BlurRegions regions;
    for (const Annotation& annotation : annotations) {
        if (annotation.kind != AnnotationKind::redact ||
            annotation.redactionStyle != RedactionStyle::blur)
            continue;
        const PixelRect bounds = AnnotationGeometry::bounds(annotation);
        const QRectF integral = QRectF(
            QPointF(std::floor(bounds.x), std::floor(bounds.y)),
            QPointF(std::ceil(bounds.x + bounds.width), std::ceil(bounds.y + bounds.height)));
        const QRectF visible = integral & canvas & source;
        if (visible.isEmpty())
            continue;
        const QRectF grown = visible.adjusted(-margin, -margin, margin, margin);
        const double left = std::floor(grown.left() / 64) * 64;
        const double right = std::ceil(grown.right() / 64) * 64;
        const double fromBottomLow = std::floor((height - grown.bottom()) / 64) * 64;
        const double fromBottomHigh = std::ceil((height - grown.top()) / 64) * 64;
        QRectF snapped(left, height - fromBottomHigh, right - left, fromBottomHigh - fromBottomLow);
        snapped &= source;
        const double key = hidingBlurRadius(annotation);
        if (const auto known = regions.find(key); known != regions.end()) {
            const PixelRect& held = known->second;
            snapped |= QRectF(held.x, held.y, held.width, held.height);
        }
        regions[key] = PixelRect{snapped.x(), snapped.y(), snapped.width(), snapped.height()};
    }
    return regions;
}

double MarkupRenderResources::hidingBlurRadius(const Annotation& annotation) {
    // A Gaussian a quarter as wide as the shorter side of the cover leaves no glyph of a line
    // that fits inside it readable, whatever the line's size.
    constexpr double shareOfCover = 0.25;
    const PixelRect bounds = AnnotationGeometry::bounds(annotation);
    const double cover = std::min(std::abs(bounds.width), std::abs(bounds.height));
    const double stored = annotation.appearance.blurRadius;
    return std::max({std::isfinite(stored) ? stored : 0, leastHidingBlurRadius,
                     std::isfinite(cover) ? shareOfCover * cover : 0});
}

std::optional<QPainterPath> MarkupRenderResources::penPath(const Annotation& annotation) const {
    const auto entry = m_penPaths.find(annotation.id);
    if (entry == m_penPaths.end() || !annotation.appearance.penSmoothing ||
        *annotation.appearance.penSmoothing != entry->second.strength ||
        annotation.points != entry->second.points)
        return std::nullopt;
    return entry->second.path;
}

std::int64_t MarkupRenderResources::byteCount() const {
    std::int64_t total = 0;
    for (const auto& [key, viewport] : m_mosaics)
        total += bytesOf(viewport.image);
    for (const auto& [key, image] : m_blurs)
        total += bytesOf(image);
    std::set<qint64> counted;
    for (const auto& [key, image] : m_images)
        if (counted.insert(image.cacheKey()).second)
            total += bytesOf(image);
    for (const auto& [key, pen] : m_penPaths)
        total += 80 * std::int64_t(pen.points.size());
    return total;
}

} // namespace vistrel
