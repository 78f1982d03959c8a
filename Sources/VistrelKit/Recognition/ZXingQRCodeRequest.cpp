#include "VistrelKit/Recognition/ZXingQRCodeRequest.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace vistrel {

namespace {

// The bounding box of the code's corners, normalised with the origin at the bottom left.
Rect normalisedBox(const ZXing::Position& position, int width, int height) {
    int left = position[0].x, right = left, top = position[0].y, bottom = top;
    for (const ZXing::PointI& corner : position) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return Rect(double(left) / width, 1 - double(bottom) / height, double(right - left) / width,
                double(bottom - top) / height);
}

} // namespace

Result<std::vector<BarcodeObservation>, TextEngineFailure>
ZXingQRCodeRequest::perform(const QImage& image) {
    if (m_cancelled)
        return failure(TextEngineFailure::failed);
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    std::vector<BarcodeObservation> observations;
    for (const ZXing::Result& code : ZXing::ReadBarcodes(view, hints)) {
        if (!code.isValid())
            continue;
        BarcodeObservation observation{normalisedBox(code.position(), grey.width(), grey.height()),
                                       std::nullopt};
        if (code.contentType() != ZXing::ContentType::Binary)
            observation.payloadStringValue = QString::fromStdString(code.text());
        observations.push_back(std::move(observation));
    }
    if (m_cancelled)
        return failure(TextEngineFailure::failed);
    return observations;
}

} // namespace vistrel
