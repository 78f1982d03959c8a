#pragma once

#include "VistrelKit/Recognition/TesseractEnginePool.h"
#include "VistrelKit/Recognition/TextRecognitionEngine.h"

#include <atomic>

namespace vistrel {

// One reading of an image's lines through engines of the pool. cancel() reaches the running
// engines through Tesseract's monitor.
class TesseractTextRequest final : public TextRequest {
public:
    TesseractTextRequest(TesseractEnginePool& engines, TextRequestOptions options);

    int revision() const override;
    Result<std::vector<TextObservation>, TextEngineFailure> perform(const QImage& image) override;
    void cancel() override { m_cancelled = true; }

private:
    struct LineReading;

    // One engine reads the page with its own layout.
    Result<std::vector<TextObservation>, TextEngineFailure> readPage(const QImage& grey,
                                                                     const QString& languages);
    // One layout pass, then every line read by every language's engine.
    Result<std::vector<TextObservation>, TextEngineFailure>
    readLinesInEveryLanguage(const QImage& grey, const QStringList& languages);
    Result<std::vector<QRect>, TextEngineFailure> lineLayout(const QImage& grey,
                                                             const QString& languages);
    Result<LineReading, TextEngineFailure> readLine(const QImage& grey, const QRect& line,
                                                    const QString& languages);

    TesseractEnginePool::Key keyOf(const QString& languages) const;
    static bool isCancelledMonitor(void* request, int words);

    TesseractEnginePool& m_engines;
    const TextRequestOptions m_options;
    std::atomic<bool> m_cancelled{false};
};

} // namespace vistrel
