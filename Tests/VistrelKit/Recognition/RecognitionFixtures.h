#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"

#include <QImage>

#include <optional>

namespace vistrel::testing {

// Korean and English with detection and correction, as the automation asks.
inline TextRecognitionConfiguration
automaticConfiguration(std::optional<PixelRect> region = std::nullopt,
                       bool recognizesQRCodes = true) {
    return {.languages = {"ko-KR", "en-US"},
            .automaticallyDetectsLanguage = true,
            .usesLanguageCorrection = true,
            .region = region,
            .recognizesQRCodes = recognizesQRCodes};
}

// A new shot of the image, with an optional output style.
inline RenderSnapshot snapshotOfImage(const QImage& image,
                                      std::optional<OutputStyle> style = std::nullopt) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), QStringLiteral("Shot"),
                                               {image.width(), image.height()});
    document.edits.output = style;
    document.schemaVersion = document.requiredSchemaVersion();
    return RenderSnapshot::fromImage(image, document, DocumentAssets::empty());
}

inline QImage filledImage(PixelSize size, QColor color = Qt::white) {
    QImage image(int(size.width), int(size.height), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace vistrel::testing
