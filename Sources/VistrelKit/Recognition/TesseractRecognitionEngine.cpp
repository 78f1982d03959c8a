#include "VistrelKit/Recognition/TesseractRecognitionEngine.h"

#include "VistrelKit/Recognition/TesseractLanguages.h"
#include "VistrelKit/Recognition/TesseractTextRequest.h"
#include "VistrelKit/Recognition/ZXingQRCodeRequest.h"

#include <QThread>

#include <algorithm>

namespace vistrel {

namespace {

// Each engine holds its model in memory: enough of one language for the lines read side by
// side, no more.
int enginesPerLanguage() {
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

} // namespace

TesseractRecognitionEngine::TesseractRecognitionEngine(QString dataFolder)
    : m_engines(std::move(dataFolder), enginesPerLanguage()) {
}

// Lives until the process ends: Tesseract's own dictionary cache is a static made after this
// one, so it would go first at exit, leaving the engines' dictionaries to nobody.
TesseractRecognitionEngine& TesseractRecognitionEngine::shared() {
    static auto* engine = new TesseractRecognitionEngine(TesseractLanguages::dataFolder());
    return *engine;
}

Result<QStringList, TextEngineFailure> TesseractRecognitionEngine::supportedRecognitionLanguages() {
    QStringList languages = TesseractLanguages::installed(m_engines.dataFolder());
    if (languages.isEmpty())
        return failure(TextEngineFailure::unavailable);
    return languages;
}

std::shared_ptr<TextRequest>
TesseractRecognitionEngine::makeTextRequest(const TextRequestOptions& options) {
    return std::make_shared<TesseractTextRequest>(m_engines, options);
}

std::shared_ptr<QRCodeRequest> TesseractRecognitionEngine::makeQRCodeRequest() {
    return std::make_shared<ZXingQRCodeRequest>();
}

} // namespace vistrel
