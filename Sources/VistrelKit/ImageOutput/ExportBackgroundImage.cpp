#include "VistrelKit/ImageOutput/ExportBackgroundImage.h"

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QBuffer>
#include <QImageReader>

namespace vistrel::ExportBackgroundImage {

Result<QByteArray, RenderFailure> pngData(const QString& path) {
    checkCancellation();
    const auto bytes = FileIO::readBounded(path, maximumFileBytes, FileIO::SymbolicLink::followed);
    if (!bytes)
        return failure(DocumentFailure::invalid);
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return failure(DocumentFailure::invalid);
    if (std::max(size.width(), size.height()) > maximumDimension)
        reader.setScaledSize(size.scaled(maximumDimension, maximumDimension, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    checkCancellation();
    if (image.isNull())
        return failure(DocumentFailure::invalid);
    auto png = ImageAsset::pngData(image);
    if (!png)
        return failure(png.error());
    return std::move(png).value();
}

} // namespace vistrel::ExportBackgroundImage
