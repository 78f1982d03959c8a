#include "VistrelKit/ImageOutput/ImageCompositionInputs.h"

#include "VistrelKit/Foundation/FileIO.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace vistrel::ImageCompositionInputs {

namespace {

// The most a file may hold before its pixels are even looked at: what the decoder would
// allocate for the largest image allowed.
constexpr qint64 maximumFileBytes = 256LL * 1024 * 1024;

bool isWithinFileBounds(QSize size) {
    return size.width() >= 1 && size.height() >= 1 && size.width() <= maximumFileSide &&
           size.height() <= maximumFileSide &&
           std::int64_t(size.width()) * size.height() <= maximumFilePixels;
}

Result<Input, RenderFailure> inputOf(const QString& name, const QImage& image) {
    auto png = ImageAsset::pngData(image);
    if (!png)
        return failure(png.error());
    auto asset = DocumentAsset::make(*png, QUuid::createUuid());
    if (!asset)
        return failure(asset.error());
    return Input{name, std::move(asset).value()};
}

} // namespace

Result<Input, RenderFailure> fromSnapshot(const RenderSnapshot& snapshot) {
    checkCancellation();
    VISTREL_TRY(const QImage image, ImageRenderer::render(snapshot));
    return inputOf(snapshot.document().title, image);
}

Result<Input, RenderFailure> fromFile(const QString& path) {
    checkCancellation();
    const auto bytes = FileIO::readBounded(path, maximumFileBytes, FileIO::SymbolicLink::followed);
    if (!bytes)
        return failure(ImageFailure::invalidSize);
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!isWithinFileBounds(reader.size()))
        return failure(ImageFailure::invalidSize);
    const QImage image = reader.read();
    if (image.isNull())
        return failure(ImageFailure::unreadable);
    return inputOf(QFileInfo(path).fileName(), image);
}

Result<DocumentAssets, DocumentFailure> assets(const Inputs& inputs) {
    std::vector<DocumentAsset> all;
    for (const Input& input : inputs)
        all.push_back(input.asset);
    return DocumentAssets::make(all);
}

Result<void, DocumentFailure> checkList(const Inputs& inputs) {
    if (inputs.empty() || inputs.size() > maximumCount)
        return failure(DocumentFailure::invalid);
    const auto set = assets(inputs);
    if (!set)
        return failure(set.error());
    return {};
}

std::vector<DocumentAssetReference> references(const Inputs& inputs) {
    std::vector<DocumentAssetReference> all;
    for (const Input& input : inputs)
        all.push_back(input.asset.reference());
    return all;
}

} // namespace vistrel::ImageCompositionInputs
