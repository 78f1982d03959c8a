#pragma once

#include "VistrelKit/Recognition/TesseractEnginePool.h"
#include "VistrelKit/Recognition/TextRecognitionEngine.h"

#include <QString>

namespace vistrel {

// Text through Tesseract, QR codes through ZXing. Languages are the installed traineddata.
// With automatic detection over several languages, one layout pass finds the lines and each
// line is read by every language's engine, keeping the reading of higher mean confidence:
// Tesseract's combined models read a Hangul line as Latin letters. Lines run in parallel.
class TesseractRecognitionEngine final : public TextRecognitionEngine {
public:
    static constexpr int revision = 3;

    explicit TesseractRecognitionEngine(QString dataFolder);

    // The process's engine over the system's traineddata; its engines are made on first use.
    static TesseractRecognitionEngine& shared();

    Result<QStringList, TextEngineFailure> supportedRecognitionLanguages() override;
    std::shared_ptr<TextRequest> makeTextRequest(const TextRequestOptions& options) override;
    std::shared_ptr<QRCodeRequest> makeQRCodeRequest() override;

private:
    TesseractEnginePool m_engines;
};

} // namespace vistrel
