#include "VistrelKit/Editing/RenderedPixelSampler.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

QString hexOf(std::initializer_list<std::uint8_t> channels) {
    QString text = QStringLiteral("#");
    for (const std::uint8_t channel : channels)
        text += QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace

QString SampledPixel::hexRGB() const {
    return hexOf({red, green, blue});
}

QString SampledPixel::hexRGBA() const {
    return hexOf({red, green, blue, alpha});
}

std::optional<InkColor> SampledPixel::ink() const {
    if (alpha == 0)
        return std::nullopt;
    return InkColor{red / 255.0, green / 255.0, blue / 255.0};
}

RenderedPixelSampler::RenderedPixelSampler(QImage image)
    : m_image(std::move(image))
    , m_pixelSize{m_image.width(), m_image.height()} {
}

Result<std::shared_ptr<RenderedPixelSampler>, RenderFailure>
RenderedPixelSampler::make(const RenderSnapshot& snapshot) {
    if (snapshot.asset()->pixelSize() != snapshot.document().pixelSize)
        return failure(ImageFailure::invalidSize);
    VISTREL_TRY(QImage image, ImageRenderer::render(snapshot));
    return std::make_shared<RenderedPixelSampler>(std::move(image));
}

Result<std::shared_ptr<RenderedPixelSampler>, ImageFailure>
RenderedPixelSampler::fromComposedImage(const QImage& image) {
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    if (width < 1 || height < 1 || width > 32'768 || height > 32'768 || width * height > 64'000'000)
        return failure(ImageFailure::invalidSize);
    return std::make_shared<RenderedPixelSampler>(image);
}

std::optional<SampledPixel> RenderedPixelSampler::pixel(PixelPoint point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || point.x < 0 || point.y < 0 ||
        point.x >= double(m_pixelSize.width) || point.y >= double(m_pixelSize.height))
        return std::nullopt;
    return pixel(int(std::floor(point.x)), int(std::floor(point.y)));
}

std::optional<SampledPixel> RenderedPixelSampler::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= m_pixelSize.width || y >= m_pixelSize.height)
        return std::nullopt;
    checkCancellation();
    const std::lock_guard guard(m_lock);
    const std::uint64_t now = ++m_access;
    const std::pair key{x / tileSide, y / tileSide};
    auto found = m_tiles.find(key);
    if (found == m_tiles.end()) {
        Tile tile = decodedTile(key.first, key.second);
        ++m_decodes;
        if (m_tiles.size() >= maximumTiles)
            m_tiles.erase(
                std::min_element(m_tiles.begin(), m_tiles.end(), [](const auto& a, const auto& b) {
                    return a.second.access < b.second.access;
                }));
        found = m_tiles.emplace(key, std::move(tile)).first;
    }
    Tile& tile = found->second;
    tile.access = now;
    const std::uint8_t* bytes =
        tile.bytes.data() + (y - tile.rect.y()) * tile.rowBytes + (x - tile.rect.x()) * 4;
    const int alpha = bytes[3];
    SampledPixel sampled{x, y, 0, 0, 0, 0};
    if (alpha == 0)
        return sampled;
    const auto straight = [alpha](int channel) {
        return std::uint8_t(std::min(255, (255 * channel + alpha / 2) / alpha));
    };
    sampled.red = straight(bytes[0]);
    sampled.green = straight(bytes[1]);
    sampled.blue = straight(bytes[2]);
    sampled.alpha = std::uint8_t(alpha);
    return sampled;
}

RenderedPixelSampler::Statistics RenderedPixelSampler::statistics() const {
    const std::lock_guard guard(m_lock);
    Statistics statistics{m_tiles.size(), 0, m_decodes};
    for (const auto& [key, tile] : m_tiles)
        statistics.cachedBytes += std::int64_t(tile.bytes.size());
    return statistics;
}

RenderedPixelSampler::Tile RenderedPixelSampler::decodedTile(int column, int row) const {
    const QRect rect(column * tileSide, row * tileSide,
                     std::min<int>(tileSide, int(m_pixelSize.width) - column * tileSide),
                     std::min<int>(tileSide, int(m_pixelSize.height) - row * tileSide));
    const QImage cut = m_image.copy(rect).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    Tile tile{rect, qsizetype(rect.width()) * 4, {}, 0};
    tile.bytes.resize(std::size_t(tile.rowBytes) * std::size_t(rect.height()));
    for (int y = 0; y < rect.height(); ++y)
        std::copy_n(cut.constScanLine(y), tile.rowBytes,
                    tile.bytes.begin() + std::ptrdiff_t(y) * tile.rowBytes);
    checkCancellation();
    return tile;
}

} // namespace vistrel
