#pragma once

// What text recognition needs of a recogniser: the languages it reads, a text request that
// reads lines with one best candidate each, a QR request, and a way to stop either while it
// runs. Boxes are normalised to the unit square with the origin at the bottom left, so that
// TextRecognitionGeometry turns them into pixels. Tesseract and ZXing serve it in production
// (TesseractRecognitionEngine); tests pass a fake.

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Runtime/Result.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

// Why the recogniser itself failed.
enum class TextEngineFailure {
    unavailable, // its data is missing or cannot be loaded
    failed,      // a request could not be performed
};

// The localised text shown for the failure.
const QString& errorDescription(TextEngineFailure failure);

// A request that another thread may stop while it runs; perform then ends early.
class RecognitionRequest {
public:
    virtual ~RecognitionRequest() = default;
    virtual void cancel() = 0;
};

struct TextObservation {
    struct Candidate {
        QString string;
        float confidence = 0; // 0 to 1
    };
    Rect boundingBox;
    std::optional<Candidate> topCandidate;
};

struct TextRequestOptions {
    // Supported identifiers only, in priority order.
    QStringList recognitionLanguages;
    bool automaticallyDetectsLanguage = false;
    bool usesLanguageCorrection = false;
};

class TextRequest : public RecognitionRequest {
public:
    // The recogniser's revision of the request, recorded with each result.
    virtual int revision() const = 0;
    // The lines of the image, in reading order.
    virtual Result<std::vector<TextObservation>, TextEngineFailure>
    perform(const QImage& image) = 0;
};

struct BarcodeObservation {
    Rect boundingBox;
    // None for a code whose payload is not text.
    std::optional<QString> payloadStringValue;
};

class QRCodeRequest : public RecognitionRequest {
public:
    virtual Result<std::vector<BarcodeObservation>, TextEngineFailure>
    perform(const QImage& image) = 0;
};

class TextRecognitionEngine {
public:
    virtual ~TextRecognitionEngine() = default;

    virtual Result<QStringList, TextEngineFailure> supportedRecognitionLanguages() = 0;
    virtual std::shared_ptr<TextRequest> makeTextRequest(const TextRequestOptions& options) = 0;
    virtual std::shared_ptr<QRCodeRequest> makeQRCodeRequest() = 0;
};

} // namespace vistrel
