#include "VistrelKit/ImageOutput/ImageExportRecipe.h"

#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace vistrel {

namespace {

bool isUnit(double value) {
    return std::isfinite(value) && value >= 0 && value <= 1;
}

Result<PixelSize, RenderFailure> projectedSize(const ShotDocument& document,
                                               std::optional<PixelSize> pixelSize) {
    const auto projection =
        OutputProjection::make(document.outputRect(), document.edits.output, pixelSize);
    if (!projection)
        return failure(projection.error());
    return projection->pixelSize();
}

// The rendered output laid over the background, with no alpha left.
Result<QImage, RenderFailure> flattened(const QImage& rendered, const InkColor& background,
                                        PixelSize size) {
    QImage opaque(int(size.width), int(size.height), QImage::Format_RGB32);
    if (opaque.isNull())
        return failure(ImageFailure::invalidSize);
    opaque.setColorSpace(QColorSpace::SRgb);
    opaque.fill(background.toQColor());
    QPainter painter(&opaque);
    painter.drawImage(QRect(0, 0, opaque.width(), opaque.height()), rendered);
    if (!painter.end())
        return failure(ImageFailure::encoding);
    return opaque;
}

Result<QByteArray, RenderFailure> jpegData(const QImage& image, double quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(std::lround(quality * 100)));
    if (!writer.write(image))
        return failure(ImageFailure::encoding);
    return data;
}

} // namespace

const QString& errorDescription(ExportDestinationFailure failure) {
    switch (failure) {
    case ExportDestinationFailure::unsupportedScheme:
        return L10n::outputFolderInvalid();
    case ExportDestinationFailure::wrongExtension:
        break;
    }
    // The chosen name does not fit the chosen format: the export's settings are what fails.
    return L10n::uiInvalidExport();
}

QString ImageExportRecipe::rawValue(Format format) {
    return format == Format::png ? QStringLiteral("png") : QStringLiteral("jpeg");
}

std::optional<ImageExportRecipe::Format> ImageExportRecipe::formatFromRawValue(const QString& raw) {
    if (raw == u"png")
        return Format::png;
    if (raw == u"jpeg")
        return Format::jpeg;
    return std::nullopt;
}

QString ImageExportRecipe::fileExtension(Format format) {
    return format == Format::png ? QStringLiteral("png") : QStringLiteral("jpg");
}

const QStringList& ImageExportRecipe::acceptedExtensions(Format format) {
    static const QStringList png{QStringLiteral("png")};
    static const QStringList jpeg{QStringLiteral("jpg"), QStringLiteral("jpeg")};
    return format == Format::png ? png : jpeg;
}

ImageExportRecipe::ImageExportRecipe(RenderSnapshot snapshot, Format format, PixelSize pixelSize,
                                     double quality, InkColor background)
    : m_snapshot(std::move(snapshot))
    , m_format(format)
    , m_pixelSize(pixelSize)
    , m_quality(quality)
    , m_background(background) {
}

Result<ImageExportRecipe, RenderFailure>
ImageExportRecipe::make(RenderSnapshot snapshot, Format format, std::optional<PixelSize> pixelSize,
                        double quality, InkColor background) {
    const auto document = snapshot.document().validated();
    if (!document)
        return failure(document.error());
    if (const auto assets = snapshot.validateAssets(); !assets)
        return failure(assets.error());
    VISTREL_TRY(const PixelSize size, projectedSize(snapshot.document(), pixelSize));
    if (!isUnit(quality) || !background.hasUnitComponents())
        return failure(DocumentFailure::invalid);
    return ImageExportRecipe(std::move(snapshot), format, size, quality, background);
}

bool ImageExportRecipe::usesDefaultPNG() const {
    if (m_format != Format::png)
        return false;
    const auto natural = projectedSize(m_snapshot.document(), std::nullopt);
    return natural && *natural == m_pixelSize;
}

Result<void, ExportDestinationFailure>
ImageExportRecipe::validateDestination(const QUrl& destination) const {
    if (!destination.isLocalFile())
        return failure(ExportDestinationFailure::unsupportedScheme);
    const QString extension = QFileInfo(destination.toLocalFile()).suffix().toLower();
    if (!acceptedExtensions(m_format).contains(extension))
        return failure(ExportDestinationFailure::wrongExtension);
    return {};
}

Result<QByteArray, RenderFailure> ImageExportRecipe::encoded() const {
    checkCancellation();
    if (m_snapshot.asset()->pixelSize() != m_snapshot.document().pixelSize)
        return failure(ImageFailure::invalidSize);
    VISTREL_TRY(QImage image, ImageRenderer::render(m_snapshot, m_pixelSize));
    if (m_format == Format::jpeg) {
        VISTREL_TRY(image, flattened(image, m_background, m_pixelSize));
    }
    checkCancellation();
    Result<QByteArray, RenderFailure> data = failure(ImageFailure::encoding);
    if (m_format == Format::jpeg) {
        data = jpegData(image, m_quality);
    } else if (auto png = PngEncoder::encode(image)) {
        data = std::move(*png);
    }
    checkCancellation();
    return data;
}

} // namespace vistrel
