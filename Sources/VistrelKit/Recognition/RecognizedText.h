#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"
#include "VistrelKit/Recognition/TextRecognitionIdentity.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vistrel {

// One recognised line. Both boxes are pixels with a top-left origin: `outputBounds` in the
// rendered output image, `sourceBounds` mapped back into the source image.
struct RecognizedTextBlock {
    QString text;
    float confidence = 0; // 0 to 1
    PixelRect outputBounds;
    PixelRect sourceBounds;

    bool operator==(const RecognizedTextBlock&) const = default;
};

// One QR code and its payload text, boxed like a line.
struct RecognizedCode {
    QString value;
    PixelRect outputBounds;
    PixelRect sourceBounds;

    Json toJson() const;
    static RecognizedCode fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const RecognizedCode&) const = default;
};

// The result of one recognition.
struct RecognizedText {
    TextRecognitionIdentity input;
    // As requested, not as resolved.
    TextRecognitionConfiguration configuration;
    // The languages actually recognised with, in the recogniser's spelling.
    QStringList recognitionLanguages;
    int recognitionRevision = 0;
    PixelSize imageSize;  // of the whole rendered output
    PixelRect sourceRect; // the document's crop, or the whole source
    std::vector<RecognizedTextBlock> blocks;
    std::vector<RecognizedCode> qrCodes;

    // The lines joined by line feeds.
    QString text() const;
    // With every line break of the text turned into one space when flattening.
    QString text(bool flatteningLines) const;

    bool operator==(const RecognizedText&) const = default;
};

} // namespace vistrel
