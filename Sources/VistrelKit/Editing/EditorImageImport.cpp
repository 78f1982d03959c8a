#include "VistrelKit/Editing/EditorImageImport.h"

#include "VistrelKit/Annotations/AnnotationImage.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Values/DocumentAssets.h"

#include <QBuffer>
#include <QImageReader>
#include <QUuid>

namespace vistrel::EditorImageImport {

namespace {

struct PixelLimits {
    std::int64_t side;
    std::int64_t pixels;
};

PixelLimits limits(Purpose purpose) {
    return purpose == Purpose::annotation ? PixelLimits{8'192, 16'000'000}
                                          : PixelLimits{32'768, 32'000'000};
}

Result<QByteArray, QString> refused() {
    return failure(L10n::invalidDocument());
}

// Never blocks: a named pipe is refused at once, like any file that is not regular.
Result<QByteArray, QString> readBounded(const QString& path) {
    auto data = FileIO::readBounded(path, maximumFileBytes, FileIO::SymbolicLink::followed);
    if (data)
        return *std::move(data);
    const FileFailure why = data.error().failure;
    if (why == FileFailure::notRegularFile || why == FileFailure::unexpectedSize ||
        why == FileFailure::changedWhileReading)
        return refused();
    return failure(data.error().message());
}

} // namespace

Result<QByteArray, QString> preparedPNG(const QString& path, Purpose purpose) {
    checkCancellation();
    VISTREL_TRY(const QByteArray data, readBounded(path));
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    const PixelLimits limit = limits(purpose);
    if (!declared.isValid() || declared.width() < 1 || declared.height() < 1 ||
        declared.width() > limit.side || declared.height() > limit.side ||
        std::int64_t(declared.width()) * declared.height() > limit.pixels)
        return refused();
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return refused();
    const auto png = ImageAsset::pngData(image);
    if (!png)
        return refused();
    checkCancellation();
    const bool usable = purpose == Purpose::annotation
                            ? AnnotationImage::make(*png, QUuid::createUuid()).hasValue()
                            : DocumentAsset::make(*png, QUuid::createUuid()).hasValue();
    if (!usable)
        return refused();
    return *png;
}

} // namespace vistrel::EditorImageImport
